// The monster episode, 99 s to 165.5 s: out of the cave, among the trees,
// the shadow over the forest, the balloon seen past the monster, and the frame
// breaking apart.
//
// Uniform and attribute locations are looked up by name on every frame. The
// state the routines leave for later scenes: "time" = 0 in cave_prg (the
// greetings picture draws with it), foresttex on unit 1, program 0 after every
// routine but the cave's.
#include "nimbora.h"

#include <cmath>

// ---- module globals ---------------------------------------------------------
// None: the scenes draw the resources of the setup.

// The monster at (x, y, z), turned to face the balloon's side of the scene.
static Placement facing_balloon(float x, float y, float z)
{
    return {x, y, z, 3, {{52, 0, 1, 0}, {8, 1, 0, 0}, {2, 0, 0, 1}}};
}

// The monster walks out of the cave towards the viewer, 1.25 units a second.
// The cave draws through the same program with "time" 0 and no movements.
void monster_from_cave(float start, float now)
{
    float d = now - start;
    glUseProgram(cave_prg);
    GLint texture = glGetUniformLocation(cave_prg, "texture");
    GLint time = glGetUniformLocation(cave_prg, "time");
    GLint movements = glGetAttribLocation(cave_prg, "movements");

    glPushMatrix();
    glTranslatef(-0.3f, 0, d / 0.8f - 10.8f);
    glRotatef(-7, 1, 0, 0);
    glRotatef(-133, 0, 1, 0);
    glRotatef(-4, 0, 0, 1);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(texture, 0);
    glBindTexture(GL_TEXTURE_2D, monstertex);
    glUniform1f(time, 5 * now);
    enable_movements(movements);
    point_movements(movements);
    draw_closed_mesh(monster, monster_reach());
    disable_movements(movements);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(-0.8f, -1, -9);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(texture, 0);
    glUniform1f(time, 0);
    draw_textured(cave, granitetex);
    glPopMatrix();
}

static void draw_tree()
{
    draw_textured(tree, treetex);
    draw_textured(tree_crown, leaftex);
}

// Among three trees the balloon drifts past above the monster until the
// mark where the balloon waits and the monster walks off.
void monster_in_forest(float start, float now)
{
    float d = now - start;
    glUseProgram(default_prg);
    GLint texture = glGetUniformLocation(default_prg, "texture");
    glUniform1i(texture, 0);
    glActiveTexture(GL_TEXTURE0);

    const float walks_off = (float)cue_mark("monster_walks_off");
    float balloon_x, monster_z;
    if (now < walks_off) {
        balloon_x = 10 - 1.5f * d;
        monster_z = -1.9f;
    } else {
        balloon_x = -12.5f;
        monster_z = -1.5f * (now - walks_off) - 1.9f;
    }

    drawsky();

    glPushMatrix();
    glTranslatef(-4.8f, -6.2f, -6.5f);
    glRotatef(-53, 1, 0, 0);
    draw_tree();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(4.7f, -3.7f, -6.5f);
    glRotatef(-62, 1, 0, 0);
    glRotatef(36, 0, 1, 0);
    draw_tree();
    glPopMatrix();
    glPushMatrix();
    glTranslatef(1.2f, -10, -12.6f);
    glRotatef(-67, 1, 0.6f, 0);
    draw_tree();
    glPopMatrix();

    draw_moving_monster(5 * now, facing_balloon(0.2f, -0.5f, monster_z));

    glUseProgram(default_prg);
    glUniform1i(texture, 0);
    glPushMatrix();
    glTranslatef(balloon_x, 3.8f, -14);
    glRotatef(-24, 1, 0, 0);
    glRotatef(-70, 0, 1, 0);
    draw_textured(balloon, balloontex);
    draw_jets(now);
    glPopMatrix();
    glUseProgram(0);
}

// The distant forest slides by along x while the shadow picture moves across
// it; the sky follows in the fixed pipeline. foresttex stays on unit 1.
void shadow_case(float start, float now)
{
    float d = now - start;
    glUseProgram(shadow_prg);
    glPushMatrix();
    glTranslatef(10 * d - 72, -1.1f, -160);
    glRotatef(-38, 0, 1, 0);
    glActiveTexture(GL_TEXTURE0);
    set_sampler(shadow_prg, "shadow", 0);
    glBindTexture(GL_TEXTURE_2D, shadowtex);
    glActiveTexture(GL_TEXTURE1);
    set_sampler(shadow_prg, "forest", 1);
    glBindTexture(GL_TEXTURE_2D, foresttex);
    glUniform2f(glGetUniformLocation(shadow_prg, "shadow_offset"), d / 60 - 0.19f, d / 60 - 0.93f);
    drawMesh3D(terrain);
    glPopMatrix();
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    drawsky();
}

// The balloon seen past the swaying monster, the forest coming nearer beyond.
// The forest draws under the program in use on entry: program 0, left by the
// shadow scene and by this routine.
void monster_viewpoint(float start, float now)
{
    float d = now - start;
    glPushMatrix();
    glTranslatef(32, 2, 10 * d - 246);
    glRotatef(4, 1, 0, 0);
    draw_textured(terrain, foresttex);
    glPopMatrix();

    float sway = (float)(std::sin((double)d) / 10);
    draw_moving_monster(5 * now, facing_balloon(0.3f + sway, -0.8f, -1.4f));

    glUseProgram(default_prg);
    set_sampler(default_prg, "texture", 0);
    glPushMatrix();
    glTranslatef(0.3f, 0, -8.2f);
    glRotatef(-3, 1, 0, 0);
    glRotatef(201, 0, 1, 0);
    glRotatef(-15, 0, 0, 1);
    draw_textured(balloon, balloontex);
    draw_jets(now);
    glPopMatrix();
    drawsky();
    glUseProgram(0);
}

// The monster slides in beside the balloon and stops at x = 0.9; from then on
// the finished frame, copied into texture object 0, breaks apart through
// fbreak_prg as the two radii grow.
//
// Texture object 0 keeps GL's default minification filter, which wants mipmap
// levels the copy never has, and would read as black. It is given nearest
// filtering right before each copy: cheap calls that keep the routine free of
// state of its own, so the copy works from whichever frame comes first. The
// copy is read texel for texel where the pane is whole, so nearest shows the
// frame as sharp as it was drawn, and the shards move and tip by whole texels,
// at a fifth less of the glass's cost than filtered reads.
void dramatic_event(float start, float now)
{
    float d = now - start;
    float x = 4 - 4 * d;
    float radius1 = 0, radius2 = 0;
    if (x < 0.9f) {
        x = 0.9f;
        radius1 = 0.2f * (d - 0.88f);
        radius2 = 0.1f * (d - 1);
    }

    glPushMatrix();
    glTranslatef(-0.7f, -0.2f, -2);
    draw_textured(balloon, balloontex);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(x, -0.1f, -3);
    glRotatef(-21, 1, 0, 0);
    glRotatef(141.2f, 0, 1, 0);
    glRotatef(9.2f, 0, 0, 1);
    glBindTexture(GL_TEXTURE_2D, monstertex);
    draw_closed_mesh(monster, 0);
    glPopMatrix();
    drawsky();
    glFlush();

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The picture's own rectangle, wherever in the window it lies and at
    // whatever size: the viewport it was drawn in.
    GLint picture[4];
    glGetIntegerv(GL_VIEWPORT, picture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, picture[0], picture[1], picture[2], picture[3], 0);

    glUseProgram(fbreak_prg);
    glUniform1i(glGetUniformLocation(fbreak_prg, "texture"), 0);
    glUniform1f(glGetUniformLocation(fbreak_prg, "radius1"), radius1);
    glUniform1f(glGetUniformLocation(fbreak_prg, "radius2"), radius2);
    draw_a_quad();
    glUseProgram(0);
}
