// Exploding triangles: the record layout and how far each triangle rises.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine_env.h"
#include "poligonexplode.h"

namespace {

// Three triangles over five vertices (two shared), each with its own normal
// and texture coordinate.
float vertices[] = {0, 0, 0, 3, 0, 0, 0, 3, 0, 3, 3, 0, 6, 6, 6};
float normals[] = {0, 0, 1, 0, 1, 0, 1, 0, 0, 0.5f, 0.5f, 0, 0, 0, -1};
float colors[20];
float texcoords[] = {0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0.25f};
uint32_t indices[] = {0, 1, 2, 1, 3, 2, 4, 3, 1};
// The lengths count floats, not vertices: 15 is five vertices of three, 20 five colours of four,
// 10 five coordinate pairs. The 9 indices make three triangles.
Mesh3D mesh = {vertices, normals, colors, texcoords, indices, 15, 15, 20, 10, 9};

// Views the records as one flat array, 30 floats to a triangle: centre at 0, three corner offsets
// from 3, three normals from 12 and three coordinate pairs from 21.
float *as_floats(ExplodedTriangle *r) { return (float *)r; }

// Every test gets its own records, because explodeTriangles changes them in place. They are
// released with free, not delete.
class ExplodeTest : public ::testing::Test {
protected:
    ExplodedTriangle *records = nullptr;
    void SetUp() override { records = generateFromMesh(&mesh); ASSERT_NE(records, nullptr); }
    void TearDown() override { free(records); }
    float centre_y(int k) { return as_floats(records)[30 * k + 1]; }
};

TEST_F(ExplodeTest, RecordsHoldCentreOffsetsNormalsAndCoordinatesAt30FloatStrides)
{
    for (int k = 0; k < 3; k++) {
        const float *r = as_floats(records) + 30 * k;
        float centre[3];
        for (int c = 0; c < 3; c++) {
            float a = vertices[3 * indices[3 * k] + c], b = vertices[3 * indices[3 * k + 1] + c],
                  d = vertices[3 * indices[3 * k + 2] + c];
            // The order of the additions matters: float sums round at each step and the next check
            // asks for exact equality.
            centre[c] = ((a + b) + d) / 3;
            EXPECT_EQ(r[c], centre[c]) << "triangle " << k;
        }
        for (int j = 0; j < 3; j++) {
            uint32_t v = indices[3 * k + j];
            for (int c = 0; c < 3; c++) {
                // An offset is centre minus corner, so a corner is found again by subtracting the
                // offset from the centre.
                EXPECT_EQ(r[3 + 3 * j + c], centre[c] - vertices[3 * v + c]) << "offset " << j;
                EXPECT_EQ(r[12 + 3 * j + c], normals[3 * v + c]) << "normal " << j;
            }
            EXPECT_EQ(r[21 + 2 * j], texcoords[2 * v]);
            EXPECT_EQ(r[22 + 2 * j], texcoords[2 * v + 1]);
        }
    }
}

TEST_F(ExplodeTest, UnusableMeshesGiveNoRecords)
{
    EXPECT_EQ(generateFromMesh(nullptr), nullptr);
    Mesh3D short_normals = mesh;
    short_normals.normals_len = 9;  // vertices 3 and 4 lack their normal
    EXPECT_EQ(generateFromMesh(&short_normals), nullptr);
    explodeTriangles(nullptr, 3, 10);  // draws nothing, and does not crash
}

TEST_F(ExplodeTest, AmountDecidesWhichTrianglesRiseAndByHowMuch)
{
    struct Case {
        const char *name;
        std::vector<float> amounts;  // one call each
        float rise[3];               // expected total rise of each triangle
    };
    // Triangle p rises by (amount - p) / 3500 in a call, and only when amount is above p. With
    // 1.5, triangle 0 gains 1.5 / 3500, triangle 1 gains 0.5 / 3500 and triangle 2 stays; a second
    // call adds the same again.
    const Case cases[] = {
        {"no amount", {0}, {0, 0, 0}},
        {"negative amount", {-5}, {0, 0, 0}},
        {"1.5 once", {1.5f}, {1.5f / 3500, 0.5f / 3500, 0}},
        {"1.5 twice", {1.5f, 1.5f}, {2 * 1.5f / 3500, 2 * 0.5f / 3500, 0}},
        {"amount equal to p", {1}, {1.0f / 3500, 0, 0}},
        {"amount equal to 2", {2}, {2.0f / 3500, 1.0f / 3500, 0}},
    };
    for (const Case &c : cases) {
        // Fresh records for each case, so rises don't carry over; the fixture's own records stay
        // unmoved as the reference for x and z below.
        ExplodedTriangle *r = generateFromMesh(&mesh);
        float before[3] = {as_floats(r)[1], as_floats(r)[31], as_floats(r)[61]};
        for (float amount : c.amounts)
            explodeTriangles(r, 3, amount);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(as_floats(r)[30 * k + 1] - before[k], c.rise[k], 1e-7) << c.name << ", triangle " << k;
        for (int k = 0; k < 3; k++) {  // nothing but the centre's y moves
            EXPECT_EQ(as_floats(r)[30 * k], as_floats(records)[30 * k]) << c.name;
            EXPECT_EQ(as_floats(r)[30 * k + 2], as_floats(records)[30 * k + 2]) << c.name;
        }
        free(r);
    }
}

TEST_F(ExplodeTest, RiseIsASinglePrecisionDifferenceOverADoubleQuotient)
{
    float y0 = centre_y(0);
    explodeTriangles(records, 1, 1.3f);
    // The subtraction is done in float, the division in double, and the sum is rounded to float
    // once at the end. Doing it all in one precision could change the last bit, which this exact
    // comparison would catch.
    EXPECT_EQ(centre_y(0), (float)(y0 + (double)(1.3f - 0.0f) / 3500));
}

TEST_F(ExplodeTest, DrawLeavesColourArrayOnAndPointersAtTheLastTriangle)
{
    glEnableClientState(GL_COLOR_ARRAY);
    explodeTriangles(records, 3, 0);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    void *vertex = nullptr, *normal = nullptr, *coords = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertex);
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &normal);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &coords);
    // 60 is the start of the third record, two strides of 30; 12 and 21 are the places of its
    // normals and coordinates.
    EXPECT_EQ(normal, as_floats(records) + 60 + 12);
    EXPECT_EQ(coords, as_floats(records) + 60 + 21);
    // Amount 0: the last triangle is drawn at the mesh's own corners.
    const float *corners = (const float *)vertex;
    // Indices 6 to 8 name vertices 4, 3 and 1. The corners are read after the call has returned,
    // so they must lie in storage that outlives it.
    for (int j = 0; j < 3; j++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(corners[3 * j + c], vertices[3 * indices[6 + j] + c], 1e-6);
}

}  // namespace
