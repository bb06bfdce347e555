// The opening flight, 33 s to 99 s: the balloon over the forest, the dragon
// turning in front of the sky, the balloon passing the dragon, and the balloon
// picture blown away by the wind.
//
// Every routine works from the two times it is given and the GL state that
// earlier frames left: the fixed pipeline draws until the first frame of
// stage_3 selects default_prg, which then stays in use up to drawBalloon.
// Times are taken in double precision and handed to GL as floats.
#include "nimbora.h"

// ---- module globals ---------------------------------------------------------
// None: the scenes draw the resources of the setup.

// The balloon's usual attitude: turned to show its side, tilted a little.
static void balloon_attitude()
{
    glRotatef(108, 0, 1, 0);
    glRotatef(-12, 0, 0, 1);
    glRotatef(5, 1, 0, 0);
}

// The forest turned by tilt about x and yaw about y, and the balloon at
// balloon_x inside the forest's matrix.
static void balloon_over_forest(float tilt, float yaw, float balloon_x)
{
    glPushMatrix();
    glTranslatef(-20, 0, -40);
    glRotatef(tilt, 1, 0, 0);
    glRotatef(yaw, 0, 1, 0);
    bind_and_draw(terrain, foresttex);
    glPushMatrix();
    glTranslatef(balloon_x, 0, 1);
    balloon_attitude();
    bind_and_draw(balloon, balloontex);
    glPopMatrix();
    glPopMatrix();
}

// The forest tilted towards the viewer, seen from above, the balloon drifting
// along x at 2 units a second.
void stage_1(double start, double now)
{
    double d = now - start;
    balloon_over_forest(53, 351, (float)(7 + d / 0.5));
}

// The forest seen level (a turn of 0 about x), the sky beyond.
void stage_2(double start, double now)
{
    double d = now - start;
    balloon_over_forest(0, 299, (float)(35.54 + d / 0.5));
    drawsky();
}

// The sky comes first, under whatever program is in use: the fixed pipeline
// on the first frame, default_prg (selected below) on every later one.
void stage_3(double start, double now)
{
    double d = now - start;
    drawsky();
    glUseProgram(default_prg);
    GLint texture = glGetUniformLocation(default_prg, "texture");
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(texture, 0);

    glPushMatrix();
    glTranslatef(0, 0, 10);
    glRotatef(0, 1, 0, 0);
    glRotatef(94, 0, 1, 0);
    bind_and_draw(terrain, foresttex);
    glPushMatrix();
    glTranslatef((float)(11.9 + d / 0.5), 0, 1);
    glRotatef(113, 0, 1, 0);
    glRotatef(-12, 0, 0, 1);
    glRotatef(5, 1, 0, 0);
    bind_and_draw(balloon, balloontex);
    draw_jets((float)now);
    glPopMatrix();
    glPopMatrix();
}

// The forest streams towards the viewer at 5 units a second under the balloon,
// which hangs 2 units ahead.
void stage_4(double start, double now)
{
    double d = now - start;
    glPushMatrix();
    glTranslatef(0, 0, (float)(30 + d / 0.2));
    glRotatef(-2, 1, 0, 0);
    glRotatef(-267, 0, 1, 0);
    bind_and_draw(terrain, foresttex);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(0, 0, -2);
    glRotatef(-137, 0, 1, 0);
    glRotatef(11, 1, 0, 0);
    glRotatef(-6, 0, 0, 1);
    bind_and_draw(balloon, balloontex);
    draw_jets((float)now);
    glPopMatrix();
    drawsky();
}

// The dragon and the sky box turn together, 5 degrees a second.
//
// The dragon's matrix also holds a 62-degree turn about the axis (0, 0, 0).
// GL defines no rotation for a zero axis (some drivers leave the matrix alone,
// others fill it with NaN and lose the dragon), so that turn is left out: the
// dragon stays upright, 10 units down and 21 ahead, and shows its whole flank
// as it turns about its vertical axis.
void stage_5(double start, double now)
{
    double d = (float)(now - start);
    float c = (float)(105 + d / -0.2);

    glPushMatrix();
    glTranslatef(0, -10, -21);
    glRotatef(c, 0, 1, 0);
    bind_and_draw(dragon, slatetex);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(0, 0, 100);
    glRotatef(c - 90.0f, 0, 1, 0);
    drawsky();
    glPopMatrix();
}

// The balloon passes the dragon while the view turns.
void stage_6(double start, double now)
{
    double d = now - start;
    float x = (float)(d / 0.2 - 30);
    float yaw = (float)(d / 0.3 - 20);

    drawsky();
    glPushMatrix();
    glTranslatef(0, 0, 18);
    glRotatef(yaw, 0, 1, 0);
    glRotatef(8, 1, 0, 0);

    glPushMatrix();
    glTranslatef(x, 0, -59);
    balloon_attitude();
    bind_and_draw(balloon, balloontex);
    draw_jets((float)now);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(0, -22, -39);
    glRotatef(-80, 0, 1, 0);
    bind_and_draw(dragon, slatetex);
    glPopMatrix();
    glPopMatrix();
}

// The balloon picture fills the screen and the wind takes it: "percentage"
// is a / b, below 0 while the wind rises, 0 to 1 while it blows the picture
// away. wind_prg stays in use afterwards.
void drawBalloon(float a, float b)
{
    glPushMatrix();
    glUseProgram(wind_prg);
    set_float(wind_prg, "percentage", a / b);
    glActiveTexture(GL_TEXTURE0);
    set_sampler(wind_prg, "texture", 0);
    glBindTexture(GL_TEXTURE_2D, ballstiltex);
    draw_a_quad();
    glPopMatrix();
}
