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

// The monster walks out of the cave towards the viewer.
// The cave draws through the same program with "time" 0 and no movements.
void monster_from_cave(float start, float now)
{
    float d = now - start;
    glUseProgram(cave_prg);
    GLint texture = glGetUniformLocation(cave_prg, "texture");
    GLint time = glGetUniformLocation(cave_prg, "time");
    GLint movements = glGetAttribLocation(cave_prg, "movements");

    glPushMatrix();
    Placement walker = CAVE_MONSTER;
    walker.z = d / CAVE_WALK + CAVE_MONSTER.z;
    place(walker);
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
    place(CAVE);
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
    Placement monster_at = FOREST_MONSTER, balloon_at = FOREST_BALLOON;
    if (now < walks_off) {
        balloon_at.x = FOREST_BALLOON.x + FOREST_DRIFT * d;
    } else {
        balloon_at.x = FOREST_BALLOON_WAITS;
        monster_at.z = FOREST_WALK * (now - walks_off) + FOREST_MONSTER.z;
    }

    drawsky();

    for (const Placement &at : FOREST_TREES) {
        glPushMatrix();
        place(at);
        draw_tree();
        glPopMatrix();
    }

    draw_moving_monster(5 * now, monster_at);

    glUseProgram(default_prg);
    glUniform1i(texture, 0);
    glPushMatrix();
    place(balloon_at);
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
    const ForestPath &path = FOREST_SHADOW;
    glUseProgram(shadow_prg);
    glPushMatrix();
    glTranslatef(path.move_per_s[0] * d + path.move[0], path.move[1], path.move[2]);
    glRotatef(path.yaw, 0, 1, 0);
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
    const ForestPath &path = FOREST_VIEWPOINT;
    glPushMatrix();
    glTranslatef(path.move[0], path.move[1], path.move_per_s[2] * d + path.move[2]);
    glRotatef(path.tilt, 1, 0, 0);
    draw_textured(terrain, foresttex);
    glPopMatrix();

    float sway = (float)(std::sin((double)d) / 10);
    Placement monster_at = VIEWPOINT_MONSTER;
    monster_at.x = VIEWPOINT_MONSTER.x + sway;
    draw_moving_monster(5 * now, monster_at);

    glUseProgram(default_prg);
    set_sampler(default_prg, "texture", 0);
    glPushMatrix();
    place(VIEWPOINT_BALLOON);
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
    Placement monster_at = DRAMATIC_MONSTER;
    monster_at.x = DRAMATIC_MONSTER_X + DRAMATIC_SLIDE * d;
    float radius1 = 0, radius2 = 0;
    if (monster_at.x < DRAMATIC_MONSTER.x) {
        monster_at.x = DRAMATIC_MONSTER.x;
        radius1 = 0.2f * (d - 0.88f);
        radius2 = 0.1f * (d - 1);
    }

    glPushMatrix();
    place(DRAMATIC_BALLOON);
    draw_textured(balloon, balloontex);
    glPopMatrix();
    glPushMatrix();
    place(monster_at);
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
