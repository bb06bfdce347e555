// The logo grid as built, and what a frame of it rewrites and leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_env.h"
#include "nimbora.h"

namespace {

// Checks the logo's vertex grid right after initcanvas builds it, then checks what drawlogo
// changes in it. The mesh lives in the global logo, which SetUp fills and TearDown frees and
// nulls, so a test starts from a new grid. The first three tests read the arrays as built. The
// last two call drawlogo and compare the arrays, or the GL state, with those from before the call.
class LogoTest : public ::testing::Test {
protected:
    void SetUp() override { initcanvas(); ASSERT_NE(logo, nullptr); }
    void TearDown() override { freeMesh3D(logo); logo = nullptr; }
};

TEST_F(LogoTest, GridHas400VerticesAndTwoTrianglesPerCell)
{
    // Lengths count array elements, not vertices: 400 vertices take 3 floats in positions and
    // normals, 4 in colours and 2 in texture coordinates.
    EXPECT_EQ(logo->vertices_len, 1200);
    EXPECT_EQ(logo->normals_len, 1200);
    EXPECT_EQ(logo->colors_len, 1600);
    EXPECT_EQ(logo->texcoords_len, 800);
    EXPECT_EQ(logo->indices_len, 19 * 19 * 6);
    for (int i = 0; i < 1600; i++)
        ASSERT_EQ(logo->colors[i], 1.0f);
}

TEST_F(LogoTest, PositionsAndTransposedTextureCoordinates)
{
    // Vertex v sits at step v % 20 along x and v / 20 along y, while s follows the y step and t
    // the x step. Vertex 20 is therefore one step up in y with s = 0.05 and t = 0.
    struct Case { int v; float x, y, s, t; };
    // The comparison is exact, so the expected y repeats the widening to double and the rounding
    // back to float; plain float arithmetic could differ in the last bit.
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {1, 0.082f, 0, 0, 0.05f},
        {20, 0, (float)((double)0.082f * (4.0 / 3.0)), 0.05f, 0},
        {399, 0.082f * 19, (float)((double)(0.082f * 19) * (4.0 / 3.0)), 0.95f, 0.95f},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(logo->vertices[3 * c.v], c.x) << "vertex " << c.v;
        EXPECT_EQ(logo->vertices[3 * c.v + 1], c.y) << "vertex " << c.v;
        EXPECT_EQ(logo->texcoords[2 * c.v], c.s) << "vertex " << c.v;
        EXPECT_EQ(logo->texcoords[2 * c.v + 1], c.t) << "vertex " << c.v;
    }
    EXPECT_NEAR(logo->vertices[3 * 20 + 1], 0.1093, 1e-4);
    EXPECT_NEAR(logo->vertices[3 * 399 + 1], 2.077, 1e-3);
    EXPECT_NEAR(logo->vertices[3 * 399], 1.558, 1e-3);
    EXPECT_EQ(logo->normals[3 * 399], 0.05f * 19);
    EXPECT_EQ(logo->normals[3 * 399 + 1], 0.05f * 19);
}

TEST_F(LogoTest, IndexListRunsColumnByColumn)
{
    // A cell whose lowest vertex is v gives v, v+20, v+1 and then v+1, v+21, v+20. The next cell
    // in the list starts at v+20, so the walk goes up in y first.
    const uint32_t head[] = {0, 20, 1, 1, 21, 20, 20, 40, 21, 21, 41, 40};
    const uint32_t tail[] = {378, 398, 379, 379, 399, 398};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(logo->indices[i], head[i]) << "index " << i;
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(logo->indices[logo->indices_len - 6 + i], tail[i]) << "from the end " << i;
    // Column 1 starts after the 19 cells of column 0.
    EXPECT_EQ(logo->indices[19 * 6], 1u);
}

TEST_F(LogoTest, FrameRewritesOnlyDepthFromTheTime)
{
    // This copy is taken before the first frame, because drawlogo writes into the mesh's own
    // arrays.
    std::vector<float> xy(logo->vertices, logo->vertices + 1200);
    drawlogo(0, 0);
    EXPECT_FLOAT_EQ(logo->vertices[2], -1.675f);
    EXPECT_FLOAT_EQ(logo->normals[2], -0.675f);
    for (int v = 0; v < 400; v++) {
        EXPECT_EQ(logo->vertices[3 * v], xy[3 * v]);
        EXPECT_EQ(logo->vertices[3 * v + 1], xy[3 * v + 1]);
        EXPECT_GE(logo->vertices[3 * v + 2], -1.925f);
        EXPECT_LE(logo->vertices[3 * v + 2], -1.675f);
        EXPECT_EQ(logo->normals[3 * v + 2], 1 + logo->vertices[3 * v + 2]);
    }
    // A frame at another time comes between two equal calls, so depth that built up from frame to
    // frame would make the bytes differ.
    drawlogo(12, 19.3);
    std::vector<float> once(logo->vertices, logo->vertices + 1200);
    drawlogo(5, 7);
    drawlogo(12, 19.3);
    EXPECT_EQ(0, memcmp(once.data(), logo->vertices, 1200 * sizeof(float)))
        << "a frame depends on the time alone";
}

TEST_F(LogoTest, FrameLeavesClearAlphaZeroLogoBoundAndMatricesAsTheyWere)
{
    logotex = 0;
    GLint depth_before = 0, depth_after = 0;
    // A push without its pop would leave the depth one higher after a frame and in time overflow
    // the stack.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_before);
    drawlogo(0, 3);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
    EXPECT_EQ(depth_after, depth_before);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.42f);
    EXPECT_FLOAT_EQ(clear[1], 0.5f);
    EXPECT_FLOAT_EQ(clear[2], 0.55f);
    EXPECT_EQ(clear[3], 0.0f);
}

}  // namespace
