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

// The forest on its path, and the balloon drifted balloon_x along x inside
// the forest's matrix.
static void balloon_over_forest(const ForestPath &path, float balloon_x)
{
    glPushMatrix();
    glTranslatef(path.move[0], path.move[1], path.move[2]);
    forest_turns(path);
    bind_and_draw(terrain, foresttex);
    glPushMatrix();
    Placement at = FLIGHT_BALLOON;
    at.x = balloon_x;
    place(at);
    bind_and_draw(balloon, balloontex);
    glPopMatrix();
    glPopMatrix();
}

// The forest tilted towards the viewer, seen from above, the balloon drifting
// along x.
void stage_1(double start, double now)
{
    double d = now - start;
    balloon_over_forest(FOREST_STAGE_1, (float)(STAGE_1_BALLOON_X + d / FLIGHT_DRIFT));
}

// The forest seen level (a turn of 0 about x), the sky beyond.
void stage_2(double start, double now)
{
    double d = now - start;
    balloon_over_forest(FOREST_STAGE_2, (float)(STAGE_2_BALLOON_X + d / FLIGHT_DRIFT));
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

    const ForestPath &path = FOREST_STAGE_3;
    glPushMatrix();
    glTranslatef(path.move[0], path.move[1], path.move[2]);
    forest_turns(path);
    bind_and_draw(terrain, foresttex);
    glPushMatrix();
    Placement at = STAGE_3_BALLOON;
    at.x = (float)(STAGE_3_BALLOON_X + d / FLIGHT_DRIFT);
    place(at);
    bind_and_draw(balloon, balloontex);
    draw_jets((float)now);
    glPopMatrix();
    glPopMatrix();
}

// The forest streams towards the viewer under the balloon, which hangs 2
// units ahead.
void stage_4(double start, double now)
{
    double d = now - start;
    const ForestPath &path = FOREST_STAGE_4;
    glPushMatrix();
    // Worked out in double precision, a unit every 1 / speed seconds.
    glTranslatef(path.move[0], path.move[1], (float)(path.move[2] + d / (1.0 / path.move_per_s[2])));
    forest_turns(path);
    bind_and_draw(terrain, foresttex);
    glPopMatrix();

    glPushMatrix();
    place(STAGE_4_BALLOON);
    bind_and_draw(balloon, balloontex);
    draw_jets((float)now);
    glPopMatrix();
    drawsky();
}

// The dragon and the sky box turn together.
//
// The dragon's matrix also holds a 62-degree turn about the axis (0, 0, 0).
// GL defines no rotation for a zero axis (some drivers leave the matrix alone,
// others fill it with NaN and lose the dragon), so that turn is left out: the
// dragon stays upright, 10 units down and 21 ahead, and shows its whole flank
// as it turns about its vertical axis.
void stage_5(double start, double now)
{
    double d = (float)(now - start);
    float c = (float)(STAGE_5_DRAGON.turn[0].angle + d / STAGE_5_TURN);

    glPushMatrix();
    Placement dragon_at = STAGE_5_DRAGON;
    dragon_at.turn[0].angle = c;
    place(dragon_at);
    bind_and_draw(dragon, slatetex);
    glPopMatrix();

    glPushMatrix();
    Placement sky_at = STAGE_5_SKY;
    sky_at.turn[0].angle = c + STAGE_5_SKY.turn[0].angle;
    place(sky_at);
    drawsky();
    glPopMatrix();
}

// The balloon passes the dragon while the view turns.
void stage_6(double start, double now)
{
    double d = now - start;
    Placement view = STAGE_6_VIEW, balloon_at = STAGE_6_BALLOON;
    view.turn[0].angle = (float)(d / STAGE_6_YAW + STAGE_6_VIEW.turn[0].angle);
    balloon_at.x = (float)(d / STAGE_6_PASS + STAGE_6_BALLOON.x);

    drawsky();
    glPushMatrix();
    place(view);

    glPushMatrix();
    place(balloon_at);
    bind_and_draw(balloon, balloontex);
    draw_jets((float)now);
    glPopMatrix();

    glPushMatrix();
    place(STAGE_6_DRAGON);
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
