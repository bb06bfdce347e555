// Sky panels and the screen quad: their tables as GL sees them, the client
// arrays they leave, and the quad covering the whole view.
#include <gtest/gtest.h>

#include <vector>

#include "engine_env.h"
#include "fixture.h"
#include "nimbora.h"

namespace {

// Reads n floats through the client pointer GL holds for one array. GL keeps only the address, so
// the drawing routine's table must still exist after the routine returns and hold at least n
// floats. A null pointer gives an empty vector, which fails the comparison instead of crashing the
// test.
std::vector<float> pointed(GLenum which, int n)
{
    void *p = nullptr;
    glGetPointerv(which, &p);
    const float *f = (const float *)p;
    return f ? std::vector<float>(f, f + n) : std::vector<float>();
}

// Starts each check with every array on, so one that a routine turns off and does not turn on
// again shows up in glIsEnabled.
void all_arrays_on()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

struct Panel {
    const char *name;
    void (*draw)();
    // Twelve floats each: x, y, z for four corners, in drawing order.
    std::vector<float> corners, normals;
};

// One s, t pair per corner, the same for all three panels: corner k has s at 2k and t at 2k + 1.
const std::vector<float> sky_st = {0, 0, 0, 1, 1, 1, 1, 0};
// The order counts: the seam test takes index 0 as the back wall and 1 and 2 as the sides. Each
// normal is its corner moved one unit into the room, so the back wall's z goes from -300 to -299
// and the right panel's x from 300 to 299.
const Panel panels[] = {
    {"back", drawsky,
     {-300, -200, -300, -300, 200, -300, 300, 200, -300, 300, -200, -300},
     {-300, -200, -299, -300, 200, -299, 300, 200, -299, 300, -200, -299}},
    {"right", drawsky2,
     {300, -200, 300, 300, 200, 300, 300, 200, -300, 300, -200, -300},
     {299, -200, 300, 299, 200, 300, 299, 200, -300, 299, -200, -300}},
    {"left", drawsky3,
     {-300, -200, -300, -300, 200, -300, -300, 200, 300, -300, -200, 300},
     {-299, -200, -300, -299, 200, -300, -299, 200, 300, -299, -200, 300}},
};

TEST(Sky, PanelsDrawTheirCornersNormalsAndCoordinatesAndLeaveArraysOn)
{
    cloudtex = 0;
    glGenTextures(1, &cloudtex);
    for (const Panel &p : panels) {
        all_arrays_on();
        // Unbinds what the previous panel left, so the binding check at the end of the pass can
        // only be met by this panel's own bind.
        glBindTexture(GL_TEXTURE_2D, 0);
        GLint depth_before = 0, depth_after = 0;
        // Equal depths before and after mean that the panel pops every matrix it pushes.
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_before);
        p.draw();
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
        EXPECT_EQ(pointed(GL_VERTEX_ARRAY_POINTER, 12), p.corners) << p.name;
        EXPECT_EQ(pointed(GL_NORMAL_ARRAY_POINTER, 12), p.normals) << p.name;
        EXPECT_EQ(pointed(GL_TEXTURE_COORD_ARRAY_POINTER, 8), sky_st) << p.name;
        EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY)) << p.name;
        EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY)) << p.name;
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << p.name;
        EXPECT_EQ(depth_after, depth_before) << p.name;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ((GLuint)bound, cloudtex) << p.name << " leaves the clouds bound";
    }
    glDeleteTextures(1, &cloudtex);
    cloudtex = 0;
}

TEST(Sky, SidePanelsMeetTheBackWallWithTheSameCoordinate)
{
    // Corner k of a panel has coordinate sky_st[2k]; find each panel's
    // corners on the shared edges x = +-300, z = -300.
    for (int side = 1; side <= 2; side++)
        for (int k = 0; k < 4; k++) {
            const std::vector<float> &c = panels[side].corners;
            // Whole numbers this small are exact in float, so == is enough. The right panel passes
            // with corners 2 and 3, the left one with corners 0 and 1.
            if (c[3 * k + 2] != -300)
                continue;
            for (int b = 0; b < 4; b++) {
                // Right corner 2 is (300, 200), as is back corner 2, and both have s = sky_st[4] =
                // 1; left corner 0 meets back corner 0 with s = 0.
                if (panels[0].corners[3 * b] == c[3 * k] && panels[0].corners[3 * b + 1] == c[3 * k + 1]) {
                    EXPECT_EQ(sky_st[2 * k], sky_st[2 * b]) << panels[side].name << " corner " << k;
                }
            }
        }
}

TEST(Sky, ScreenQuadLeavesNormalAndColourArraysOnAndBindsNothing)
{
    all_arrays_on();
    GLuint picture = 0;
    glGenTextures(1, &picture);
    // The quad draws with whatever texture is bound, so this name must still be bound afterwards.
    glBindTexture(GL_TEXTURE_2D, picture);
    draw_a_quad();
    // At z = -1 the setup's projection scales x by about 1.299 and y by 1.732: 0.77 becomes 1.0003
    // and 0.6 becomes 1.039, both just past the view's edge at 1.
    const std::vector<float> corners = {-0.77f, -0.6f, -1, 0.77f, -0.6f, -1, 0.77f, 0.6f, -1, -0.77f, 0.6f, -1};
    const std::vector<float> st = {0, 0, 1, 0, 1, 1, 0, 1};
    EXPECT_EQ(pointed(GL_VERTEX_ARRAY_POINTER, 12), corners);
    EXPECT_EQ(pointed(GL_TEXTURE_COORD_ARRAY_POINTER, 8), st);
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLuint)bound, picture);
    glDeleteTextures(1, &picture);
}

// Under the setup's projection, the quad after a sky panel shows the clouds
// and reaches every edge of the view.
TEST(Sky, ScreenQuadAfterAPanelShowsTheCloudsOverTheWholeView)
{
    std::string dir = make_fixture_dir();
    init_in(dir.c_str());
    // Black differs from the clouds in every channel, so a pixel the quad misses fails.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);  // the quad alone decides the pixels here
    glPushMatrix();
    // Moves the panel from z = -300 to 9700, behind the eye. Only its texture binding carries over
    // to the quad, and the pop below puts the quad back at z = -1.
    glTranslatef(0, 0, 10000);  // the panel itself out of sight
    drawsky();
    glPopMatrix();
    draw_a_quad();
    glEnable(GL_DEPTH_TEST);
    // Picture 7 (the clouds) is (70, 165, 60), opaque: decal shows it as it is.
    const int points[][2] = {{0, 0}, {1023, 0}, {0, 767}, {1023, 767}, {512, 384}};
    // The four extreme pixels and the middle of a 1024 x 768 view; a quad short of any corner
    // leaves black there.
    for (auto &p : points) {
        uint8_t px[4];
        glReadPixels(p[0], p[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_NEAR(px[0], 70, 2) << p[0] << "," << p[1];
        EXPECT_NEAR(px[1], 165, 2) << p[0] << "," << p[1];
        EXPECT_NEAR(px[2], 60, 2) << p[0] << "," << p[1];
    }
    free_nimbora();
    remove_dir(dir);
}

}  // namespace
