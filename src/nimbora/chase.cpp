// Greetings, escape, chase, teleport and the burst, 165.5 s to 272 s.
//
// The routines keep no state: every position comes from the times they are
// given, and they rely on the GL state the routines before them leave (the
// program in use, the projection). Uniform and attribute locations are looked
// up by name at every use, as everywhere in the demo.
#include <cstdlib>

#include "nimbora.h"

// The teleport's program with its inputs, d seconds into the scene.
static void select_bunch(float d)
{
    glUseProgram(bunch_prg);
    set_sampler(bunch_prg, "texture", 0);
    set_float(bunch_prg, "time", d);
}

void greetings()
{
    // cave_prg's "time" is 0 here (the cave last set it so), and its
    // movement array is off: the picture stands still.
    glUseProgram(cave_prg);
    glActiveTexture(GL_TEXTURE0);
    set_sampler(cave_prg, "texture", 0);
    glBindTexture(GL_TEXTURE_2D, greetex);
    draw_a_quad();
    glUseProgram(default_prg);  // the escape draws with it
}

void balloon_escape(float start, float now)
{
    float d = now - start;
    // After a second and a half the left jet stretches out behind.
    float ex = 0.42f, ey = 0.03f, ez = -0.1f;
    if (d >= 1.5f) {
        ex = 0.4f;
        ey = 0.0f;
        ez = -0.6f;
    }
    glPushMatrix();
    place(ESCAPE_BALLOON);
    bind_and_draw(balloon, balloontex);
    left_jet(now, ex, ey, ez);
    glPopMatrix();
    drawsky();
}

void chase_front(float start, float now)
{
    float d = now - start;
    float e = CHASE_SPEED * d;
    // Once both have passed the viewer the view looks back after them, in
    // one cut.
    const ForestPath &path = d > CHASE_TURN ? FOREST_CHASE_BACK : FOREST_CHASE_AHEAD;

    drawsky();  // outside the turn, under the program current on entry
    glPushMatrix();
    glRotatef(path.pre_x, 1, 0, 0);
    glRotatef(path.pre_y, 0, 1, 0);

    glPushMatrix();
    glTranslatef(path.move[0], path.move[1], path.move[2]);
    forest_turns(path);
    bind_and_draw(terrain, foresttex);
    glPopMatrix();

    Placement monster_at = CHASE_MONSTER, balloon_at = CHASE_BALLOON;
    monster_at.z = e + CHASE_MONSTER.z;
    balloon_at.z = e + CHASE_BALLOON.z;
    draw_moving_monster(8 * now, monster_at);

    glUseProgram(default_prg);
    set_sampler(default_prg, "texture", 0);
    glPushMatrix();
    place(balloon_at);
    bind_and_draw(balloon, balloontex);
    left_jet(now, 0.4f, 0, -0.6f);
    right_jet(now, -0.31f, -0.19f, -0.95f);
    glPopMatrix();

    glPopMatrix();
    glUseProgram(0);
}

void sideview(float start, float now)
{
    float d = now - start;
    const ForestPath &path = FOREST_SIDEVIEW;
    float s = -path.move_per_s[2] * d;   // the way travelled
    // The narrow view outlives the scene, until the teleport scene sets the
    // wide one again for the rest of the run.
    set_projection(path.fov);

    glPushMatrix();
    glTranslatef(path.move[0], path.move[1], path.move[2] - s);
    // A degree of tilt every so many units travelled.
    glRotatef(s / (-path.move_per_s[2] / path.tilt_per_s) + path.tilt, 1, 0, 0);
    glRotatef(path.yaw, 0, 1, 0);
    bind_and_draw(terrain, foresttex);
    drawsky2();
    glPopMatrix();

    draw_moving_monster(18 * now, CHASE_MONSTER);

    glUseProgram(default_prg);
    set_sampler(default_prg, "texture", 0);
    glPushMatrix();
    // The shake: y takes the first number, x the second.
    double r1 = drand48();
    double r2 = drand48();
    Placement at = SIDEVIEW_BALLOON;
    at.x = (float)(r2 / 100 + SIDEVIEW_BALLOON_X);
    at.y = (float)(r1 / 100);
    place(at);
    glActiveTexture(GL_TEXTURE0);
    bind_and_draw(balloon, balloontex);
    glPopMatrix();
    glUseProgram(0);
}

// Teleport, monster and balloon of the two teleport scenes, inside the
// scene's own matrix; the group closes in on the teleport by advance.
static void teleport_group(float d, float advance)
{
    glPushMatrix();
    select_bunch(d);
    place(TELEPORT_GATE);
    bind_and_draw(teleport, teleporttex);
    glUseProgram(0);
    glPopMatrix();

    Placement monster_at = TELEPORT_MONSTER, balloon_at = TELEPORT_BALLOON;
    monster_at.z = advance + TELEPORT_MONSTER.z;
    balloon_at.z = advance + TELEPORT_BALLOON.z;
    glPushMatrix();
    place(monster_at);
    glBindTexture(GL_TEXTURE_2D, monstertex);
    draw_closed_mesh(monster, 0);
    glPopMatrix();

    glPushMatrix();
    place(balloon_at);
    bind_and_draw(balloon, balloontex);
    glPopMatrix();
}

// Handed on at once (glFlush), the forest and the skies are filled while the
// gate's, the monster's and the balloon's vertices are worked out.
static void forest_and_skies()
{
    bind_and_draw(terrain, foresttex);
    drawsky();
    drawsky2();
    drawsky3();
    glFlush();
}

void see_the_teleport(float start, float now)
{
    float d = now - start;
    const ForestPath &path = FOREST_SEE_TELEPORT;
    set_projection(path.fov);
    float yaw = path.yaw + path.yaw_per_s * d;
    float advance = TELEPORT_ADVANCE * d;

    glPushMatrix();
    glTranslatef(path.move[0], path.move[1], path.move[2]);
    glRotatef(path.tilt, 1, 0, 0);
    glRotatef(yaw, 0, 1, 0);
    forest_and_skies();
    teleport_group(d, advance);
    glPopMatrix();
}

void go_to_the_teleport(float start, float now)
{
    float d = now - start;
    const ForestPath &path = FOREST_GO_TELEPORT;
    float x = path.move_per_s[0] * d + path.move[0];
    float advance = TELEPORT_ADVANCE * d;

    glPushMatrix();
    glTranslatef(x, path.move[1], path.move[2]);
    forest_turns(path);
    forest_and_skies();
    teleport_group(d, advance);
    glPopMatrix();
}

void explode_balloon(float start, float now)
{
    float d = now - start;

    // The teleport has no transform of its own here: it stands around the
    // eye, and the balloon bursts inside it. Handed on at once, the gate that
    // fills the view is filled while the flying triangles are worked out.
    glPushMatrix();
    select_bunch(d);
    draw_textured(teleport, teleporttex);
    glUseProgram(0);
    glPopMatrix();

    glPushMatrix();
    Placement at = BURST_BALLOON;
    at.turn[0].angle = (now + BURST_BALLOON.turn[0].angle) - start;
    place(at);
    glBindTexture(GL_TEXTURE_2D, balloontex);
    int32_t triangles = balloon && ballexplode ? balloon->indices_len / 3 : 0;
    explodeTriangles(ballexplode, triangles, (float)BURST_TRIANGLES_PER_S * d);
    glPopMatrix();
}
