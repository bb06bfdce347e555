// Greetings, escape, chase, teleport and the burst, 165.5 s to 272 s.
//
// The routines keep no state: every position comes from the times they are
// given, and they rely on the GL state the routines before them leave (the
// program in use, the projection). Uniform and attribute locations are looked
// up by name at every use, as everywhere in the demo.
#include <cstdlib>

#include "nimbora.h"

// Jets of the balloon: every left jet starts at the same point of the balloon,
// every right jet at another; only the end points change from scene to scene.
static const float LEFT_START[3] = {0.4f, 0.1f, 0.1f};
static const float RIGHT_START[3] = {-0.31f, -0.09f, -0.25f};

static void left_jet(float now, float ex, float ey, float ez)
{
    drawParticle(now, LEFT_START[0], LEFT_START[1], LEFT_START[2], ex, ey, ez, &leftjet);
}

static void right_jet(float now, float ex, float ey, float ez)
{
    drawParticle(now, RIGHT_START[0], RIGHT_START[1], RIGHT_START[2], ex, ey, ez, &rightjet);
}

static void set_sampler(GLuint program, const char *name, GLint unit)
{
    glUniform1i(glGetUniformLocation(program, name), unit);
}

static void set_float(GLuint program, const char *name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

// The monster swaying by its movement weights through move_prg, placed by
// one translate and two turns inside its own push.
struct MonsterPlace {
    float tx, ty, tz;  // translate
    float ax, ay;      // then rotate about X, then about Y (degrees)
};

static void moving_monster(float k, float now, const MonsterPlace &at)
{
    glUseProgram(move_prg);
    GLint time = glGetUniformLocation(move_prg, "time");
    GLint movements = glGetAttribLocation(move_prg, "movements");
    enable_movements(movements);
    glUniform1f(time, k * now);
    glPushMatrix();
    glTranslatef(at.tx, at.ty, at.tz);
    glRotatef(at.ax, 1, 0, 0);
    glRotatef(at.ay, 0, 1, 0);
    glBindTexture(GL_TEXTURE_2D, monstertex);
    point_movements(movements);
    draw_closed_mesh(monster, monster_reach());
    glPopMatrix();
    disable_movements(movements);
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
    glBindTexture(GL_TEXTURE_2D, balloontex);
    drawMesh3D(balloon);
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
    glBindTexture(GL_TEXTURE_2D, foresttex);
    drawMesh3D(terrain);
    glPopMatrix();

    moving_monster(8, now, {0.9f, -0.1f, e - 10.7f, -374, -497});

    glUseProgram(default_prg);
    set_sampler(default_prg, "texture", 0);
    glPushMatrix();
    glTranslatef(-1.3f, 0, e - 9.6f);
    glRotatef(-345, 1, 0, 0);
    glRotatef(-339, 0, 1, 0);
    glRotatef(-29, 0, 0, 1);
    glBindTexture(GL_TEXTURE_2D, balloontex);
    drawMesh3D(balloon);
    left_jet(now, 0.4f, 0, -0.6f);
    right_jet(now, -0.31f, -0.19f, -0.95f);
    glPopMatrix();

    glPopMatrix();
    glUseProgram(0);
}

// Both projections outlive their scenes: the narrow one until the teleport
// scene replaces it, the wide one for the rest of the run.
static void set_projection(double fovy)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovy, 1.3333333333333333, 1, 15000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void sideview(float start, float now)
{
    float d = now - start;
    float s = 30 * d;
    set_projection(20);

    glPushMatrix();
    glTranslatef(30, 0, 130 - s);
    glRotatef(s / 15 - 191, 1, 0, 0);
    glRotatef(248, 0, 1, 0);
    glBindTexture(GL_TEXTURE_2D, foresttex);
    drawMesh3D(terrain);
    drawsky2();
    glPopMatrix();

    moving_monster(18, now, {0.9f, -0.1f, -10.7f, -374, -497});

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
    glBindTexture(GL_TEXTURE_2D, balloontex);
    drawMesh3D(balloon);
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
    glBindTexture(GL_TEXTURE_2D, teleporttex);
    drawMesh3D(teleport);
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
    glBindTexture(GL_TEXTURE_2D, balloontex);
    drawMesh3D(balloon);
    glPopMatrix();
}

static void forest_and_skies()
{
    glBindTexture(GL_TEXTURE_2D, foresttex);
    drawMesh3D(terrain);
    drawsky();
    drawsky2();
    drawsky3();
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
    // eye, and the balloon bursts inside it.
    glPushMatrix();
    select_bunch(d);
    glBindTexture(GL_TEXTURE_2D, teleporttex);
    drawMesh3D(teleport);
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
