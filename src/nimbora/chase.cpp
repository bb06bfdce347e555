// Greetings, escape, chase, teleport and the burst, 165.5 s to 272 s.
//
// The routines keep no state: every position comes from the times they are
// given, and they rely on the GL state the routines before them leave (the
// program in use, the projection). Uniform and attribute locations are looked
// up by name at every use, as everywhere in the demo.
#include <cstdlib>

#include "nimbora.h"

// The monster running after the balloon, z units along the chase.
static Placement chasing(float z)
{
    return {0.9f, -0.1f, z, 2, {{-374, 1, 0, 0}, {-497, 0, 1, 0}}};
}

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
    glTranslatef(-0.3f, -0.2f, -1.5f);
    glRotatef(-57, 0, 1, 0);
    bind_and_draw(balloon, balloontex);
    left_jet(now, ex, ey, ez);
    glPopMatrix();
    drawsky();
}

void chase_front(float start, float now)
{
    float d = now - start;
    float e = 8 * d;
    // Once both have passed the viewer the view looks back after them, in
    // one cut. Compared in single precision, so d = 1.2 itself is not turned.
    float turn_x = 0, turn_y = 0;
    if (d > 1.2f) {
        turn_x = -4;
        turn_y = 181;
    }

    drawsky();  // outside the turn, under the program current on entry
    glPushMatrix();
    glRotatef(turn_x, 1, 0, 0);
    glRotatef(turn_y, 0, 1, 0);

    glPushMatrix();
    glTranslatef(56.6f, 16.8f, 59.4f);
    glRotatef(-191, 1, 0, 0);
    glRotatef(248, 0, 1, 0);
    bind_and_draw(terrain, foresttex);
    glPopMatrix();

    draw_moving_monster(8 * now, chasing(e - 10.7f));

    glUseProgram(default_prg);
    set_sampler(default_prg, "texture", 0);
    glPushMatrix();
    glTranslatef(-1.3f, 0, e - 9.6f);
    glRotatef(-345, 1, 0, 0);
    glRotatef(-339, 0, 1, 0);
    glRotatef(-29, 0, 0, 1);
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
    float s = 30 * d;
    // The narrow view outlives the scene, until the teleport scene sets the
    // wide one again for the rest of the run.
    set_projection(20);

    glPushMatrix();
    glTranslatef(30, 0, 130 - s);
    glRotatef(s / 15 - 191, 1, 0, 0);
    glRotatef(248, 0, 1, 0);
    bind_and_draw(terrain, foresttex);
    drawsky2();
    glPopMatrix();

    draw_moving_monster(18 * now, chasing(-10.7f));

    glUseProgram(default_prg);
    set_sampler(default_prg, "texture", 0);
    glPushMatrix();
    // The shake: y takes the first number, x the second.
    double r1 = drand48();
    double r2 = drand48();
    glTranslatef((float)(r2 / 100 - 0.4), (float)(r1 / 100), -1.6f);
    glRotatef(-343, 1, 0, 0);
    glRotatef(15, 0, 1, 0);
    glRotatef(-13.3f, 0, 0, 1);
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
    glTranslatef(-59.86f, 10.01f, -11);
    bind_and_draw(teleport, teleporttex);
    glUseProgram(0);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(-35.95f, 16.4f, advance - 62.7f);
    glRotatef(-9, 1, 0, 0);
    glRotatef(167, 0, 1, 0);
    glBindTexture(GL_TEXTURE_2D, monstertex);
    draw_closed_mesh(monster, 0);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(-35.84f, 16.7f, advance - 60.1f);
    glRotatef(-353, 1, 0, 0);
    glRotatef(-14, 0, 1, 0);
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
    set_projection(60);
    float yaw = 90 - 5.58f * d;
    float advance = 0.9f * d;

    glPushMatrix();
    glTranslatef(50.25f, 0, -71.6f);
    glRotatef(11, 1, 0, 0);
    glRotatef(yaw, 0, 1, 0);
    forest_and_skies();
    teleport_group(d, advance);
    glPopMatrix();
}

void go_to_the_teleport(float start, float now)
{
    float d = now - start;
    float x = 5.58f * d - 40;
    float advance = 0.9f * d;

    glPushMatrix();
    glTranslatef(x, -20.2f, 19.3f);
    glRotatef(5, 1, 0, 0);
    glRotatef(-78, 0, 1, 0);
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
    glTranslatef(0, 0, -2);
    glRotatef((now - 90) - start, 0, 1, 0);
    glBindTexture(GL_TEXTURE_2D, balloontex);
    int32_t triangles = balloon && ballexplode ? balloon->indices_len / 3 : 0;
    explodeTriangles(ballexplode, triangles, 209.22f * d);
    glPopMatrix();
}
