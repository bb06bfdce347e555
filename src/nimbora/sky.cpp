// The cloud-sky walls and the full-screen quad.
#include "nimbora.h"

static const GLuint quad_order[4] = {0, 1, 2, 3};

// The same picture coordinates on every wall: s runs along the wall, t up.
static const float sky_texcoords[8] = {0, 0, 0, 1, 1, 1, 1, 0};

// The normals are the corners pulled one unit in towards the eye, so they
// spread out like a sphere's and the light falls off towards the edges.
static const float back_corners[12] = {-300, -200, -300, -300, 200, -300,
                                       300, 200, -300, 300, -200, -300};
static const float back_normals[12] = {-300, -200, -299, -300, 200, -299,
                                       300, 200, -299, 300, -200, -299};
static const float right_corners[12] = {300, -200, 300, 300, 200, 300,
                                        300, 200, -300, 300, -200, -300};
static const float right_normals[12] = {299, -200, 300, 299, 200, 300,
                                        299, 200, -300, 299, -200, -300};
static const float left_corners[12] = {-300, -200, -300, -300, 200, -300,
                                       -300, 200, 300, -300, -200, 300};
static const float left_normals[12] = {-299, -200, -300, -299, 200, -300,
                                       -299, 200, 300, -299, -200, 300};

// The panels take GL's current colour: the colour array is off for the draw.
static void draw_panel(const float *corners, const float *normals)
{
    glDisableClientState(GL_COLOR_ARRAY);
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, cloudtex);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glNormalPointer(GL_FLOAT, 0, normals);
    glTexCoordPointer(2, GL_FLOAT, 0, sky_texcoords);
    glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, quad_order);
    glPopMatrix();
    glEnableClientState(GL_COLOR_ARRAY);
}

void drawsky() { draw_panel(back_corners, back_normals); }
void drawsky2() { draw_panel(right_corners, right_normals); }
void drawsky3() { draw_panel(left_corners, left_normals); }

// On the near plane of the 60-degree, 4/3 projection: 0.77 reaches the side
// edges (tan 30 * 4/3), 0.6 lies just beyond the top and bottom.
static const float quad_corners[12] = {-0.77f, -0.6f, -1, 0.77f, -0.6f, -1,
                                       0.77f, 0.6f, -1, -0.77f, 0.6f, -1};
static const float quad_texcoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};

// Draws with whatever texture and program the caller set.
void draw_a_quad()
{
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, quad_corners);
    glTexCoordPointer(2, GL_FLOAT, 0, quad_texcoords);
    glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, quad_order);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}
