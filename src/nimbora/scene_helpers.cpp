// The small pieces the scenes share: textured draws, the balloon's jets, the
// uniform setters, the swaying monster and the projections.
#include "nimbora.h"

// ---- module globals ---------------------------------------------------------
// Every jet of the balloon starts at one of two points on it; only the end
// points change from scene to scene.
static const float LEFT_START[3] = {0.4f, 0.1f, 0.1f};
static const float RIGHT_START[3] = {-0.31f, -0.09f, -0.25f};

void bind_and_draw(Mesh3D *mesh, GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    drawMesh3D(mesh);
}

void draw_textured(Mesh3D *mesh, GLuint texture)
{
    bind_and_draw(mesh, texture);
    glFlush();
}

void left_jet(float now, float ex, float ey, float ez)
{
    drawParticle(now, LEFT_START[0], LEFT_START[1], LEFT_START[2], ex, ey, ez, &leftjet);
}

void right_jet(float now, float ex, float ey, float ez)
{
    drawParticle(now, RIGHT_START[0], RIGHT_START[1], RIGHT_START[2], ex, ey, ez, &rightjet);
}

void draw_jets(float now)
{
    left_jet(now, 0.42f, 0.03f, -0.1f);
    right_jet(now, -0.29f, -0.16f, -0.45f);
}

void set_sampler(GLuint program, const char *name, GLint unit)
{
    glUniform1i(glGetUniformLocation(program, name), unit);
}

void set_float(GLuint program, const char *name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

void place(const Placement &at)
{
    glTranslatef(at.x, at.y, at.z);
    for (int i = 0; i < at.turns; i++)
        glRotatef(at.turn[i].angle, at.turn[i].x, at.turn[i].y, at.turn[i].z);
}

void forest_turns(const ForestPath &path)
{
    glRotatef(path.tilt, 1, 0, 0);
    glRotatef(path.yaw, 0, 1, 0);
}

void draw_moving_monster(float time, const Placement &at)
{
    glUseProgram(move_prg);
    GLint time_loc = glGetUniformLocation(move_prg, "time");
    GLint movements = glGetAttribLocation(move_prg, "movements");
    enable_movements(movements);
    glUniform1f(time_loc, time);
    glPushMatrix();
    place(at);
    glBindTexture(GL_TEXTURE_2D, monstertex);
    point_movements(movements);
    draw_closed_mesh(monster, monster_reach());
    glPopMatrix();
    disable_movements(movements);
}

void set_projection(double fovy)
{
    load_perspective(fovy);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
