// Particle jets on the real GL: flights, restarts, scatter, and the state a draw leaves.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine_env.h"
#include "fixture.h"
#include "particle.h"

namespace {

// Runs particle jets through setup, flight, restart and drawing, and reads the results from the
// Particle's arrays and from GL. SetUp gives a test its own jet of 200 particles, and draw passes
// it a time with the start and end points that a restart would use. Tests that need a known flight
// call createParticle, then overwrite the random lifetime before drawing. The sprite texture is a
// global shared by the jets, so a later setup replaces its name.
struct Point { float x, y, z; };
const Point left_start = {0.4f, 0.1f, 0.1f}, left_end = {0.42f, 0.03f, -0.1f};

class ParticleTest : public ::testing::Test {
protected:
    static std::string dir;
    // Zeroed here and filled in SetUp; TearDown hands it back to freeParticle.
    Particle jet = {};
    static void SetUpTestSuite() { dir = make_fixture_dir(); }
    static void TearDownTestSuite() { remove_dir(dir); }
    void SetUp() override
    {
        InDir in(dir);
        jet = setupParticle(0, 0, 0, 0, 0, 0, 0);
    }
    void TearDown() override { freeParticle(&jet); }
    // The points matter just for particles whose flight is over at now; one still in flight keeps
    // the start and end it was created with.
    void draw(float now, Point s = left_start, Point e = left_end)
    {
        drawParticle(now, s.x, s.y, s.z, e.x, e.y, e.z, &jet);
    }
    // Positions are packed as x, y, z, so particle 7 occupies elements 21 to 23.
    void expect_position(int i, Point p)
    {
        EXPECT_FLOAT_EQ(jet.positions[3 * i], p.x) << "particle " << i;
        EXPECT_FLOAT_EQ(jet.positions[3 * i + 1], p.y) << "particle " << i;
        EXPECT_FLOAT_EQ(jet.positions[3 * i + 2], p.z) << "particle " << i;
    }
};
std::string ParticleTest::dir;

TEST_F(ParticleTest, SetupFillsEveryParticleAtTheStart)
{
    ASSERT_EQ(jet.count, 200);
    for (unsigned i = 0; i < 200; i++) {
        EXPECT_EQ(jet.indices[i], i);
        EXPECT_EQ(jet.births[i], 0.0f);
        EXPECT_GE(jet.lifetimes[i], 0.0f);
        EXPECT_LT(jet.lifetimes[i], 0.3f);
        expect_position(i, {0, 0, 0});
    }
}

TEST_F(ParticleTest, MidFlightIsTheMidpoint)
{
    createParticle(&jet, 7, 10.0f, 1, 2, 3, 2, 4, 6);
    jet.lifetimes[7] = 0.25f;  // a lifetime that halves exactly
    // The end point has random scatter, so it is read back from the jet rather than taken from the
    // arguments.
    float e[3] = {jet.ends[21], jet.ends[22], jet.ends[23]};
    // 0.125 s into a lifetime of 0.25 s is m = 0.5, and these times have exact float values, so
    // the position is the mean of start and end.
    draw(10.125f);
    expect_position(7, {(1 + e[0]) / 2, (2 + e[1]) / 2, (3 + e[2]) / 2});
    EXPECT_EQ(jet.births[7], 10.0f) << "a particle in flight is not restarted";
}

TEST_F(ParticleTest, AFlightJustDoneStaysAtItsEndPoint)
{
    createParticle(&jet, 3, 50.0f, 1, 1, 1, 5, 5, 5);
    jet.lifetimes[3] = 0.125f;
    // Saved before the draw, since a restart would overwrite the end point and hide the mistake
    // this test looks for.
    float e[3] = {jet.ends[9], jet.ends[10], jet.ends[11]};
    draw(50.125f);  // m == 1 exactly
    expect_position(3, {e[0], e[1], e[2]});
    EXPECT_EQ(jet.births[3], 50.0f);
}

TEST_F(ParticleTest, AFlightPastItsEndRestartsAtTheCallsStart)
{
    createParticle(&jet, 3, 50.0f, 1, 1, 1, 5, 5, 5);
    jet.lifetimes[3] = 0.125f;
    // 0.25 s after birth with a lifetime of 0.125 s gives m = 2, so the particle is created again
    // with this call's points and time.
    draw(50.25f);  // m == 2
    expect_position(3, left_start);
    EXPECT_EQ(jet.births[3], 50.25f);
    EXPECT_FLOAT_EQ(jet.starts[9], left_start.x);
    for (int c = 0; c < 3; c++) {
        float given = c == 0 ? left_end.x : c == 1 ? left_end.y : left_end.z;
        EXPECT_GE(jet.ends[9 + c], given);
        EXPECT_LT(jet.ends[9 + c], given + 0.1f);
    }
}

TEST_F(ParticleTest, FirstDrawAfterSetupRestartsAllAsOneBurst)
{
    // Setup leaves births at 0 and lifetimes below 0.3 s, so at 45 s the particles are more than
    // 150 lifetimes old and restart together.
    draw(45.0f);
    for (int i = 0; i < 200; i++) {
        EXPECT_EQ(jet.births[i], 45.0f);
        expect_position(i, left_start);
    }
}

TEST_F(ParticleTest, EndPointsScatterUpwardsByLessThanATenth)
{
    // Negative coordinates are included because the scatter is added towards larger values
    // whatever the sign: -3 ends in -3 to -2.9.
    const Point ends[] = {{0, 0, 0}, {0.42f, 0.03f, -0.1f}, {-0.29f, -0.16f, -0.45f}, {-3, 7, 100}};
    for (Point e : ends) {
        for (unsigned i = 0; i < 200; i++)
            createParticle(&jet, i, 1, 0, 0, 0, e.x, e.y, e.z);
        for (int i = 0; i < 200; i++) {
            const float given[3] = {e.x, e.y, e.z};
            for (int c = 0; c < 3; c++) {
                EXPECT_GE(jet.ends[3 * i + c], given[c]);
                EXPECT_LT(jet.ends[3 * i + c], given[c] + 0.1f);
            }
            EXPECT_LT(jet.lifetimes[i], 0.3f);
        }
    }
}

TEST_F(ParticleTest, RestartDrawsEndXYZThenLifetimeFromTheSharedSequence)
{
    // Seeding twice with the same number replays the sequence, so d holds the four values
    // createParticle is about to draw. A changed order or an extra draw in between would shift the
    // ends or the lifetime.
    srand48(1234);
    double d[4] = {drand48(), drand48(), drand48(), drand48()};
    srand48(1234);
    createParticle(&jet, 0, 2, 0, 0, 0, 0.42f, 0.03f, -0.1f);
    // The sum is formed in double and rounded once to float, which the exact comparison depends
    // on.
    EXPECT_EQ(jet.ends[0], (float)(0.42f + d[0] / 10));
    EXPECT_EQ(jet.ends[1], (float)(0.03f + d[1] / 10));
    EXPECT_EQ(jet.ends[2], (float)(-0.1f + d[2] / 10));
    EXPECT_EQ(jet.lifetimes[0], (float)(0.3 * d[3]));
}

TEST_F(ParticleTest, EachSetupLoadsTheSpriteAnewAndTheLastOneIsKept)
{
    // SetUp has already loaded one sprite; its name is saved because the second setup overwrites
    // particletex.
    GLuint first = particletex;
    Particle second_jet;
    {
        InDir in(dir);
        second_jet = setupParticle(0, 0, 0, 0, 0, 0, 0);
    }
    EXPECT_NE(first, 0u);
    EXPECT_NE(particletex, first);
    EXPECT_TRUE(glIsTexture(first)) << "the first copy stays allocated";
    EXPECT_TRUE(glIsTexture(particletex));
    GLint env = 0, replace = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    glGetTexEnviv(GL_POINT_SPRITE, GL_COORD_REPLACE, &replace);
    EXPECT_EQ(env, GL_DECAL);
    EXPECT_EQ(replace, GL_TRUE);
    // TearDown releases just jet, so the second one is freed by hand.
    freeParticle(&second_jet);
}

TEST_F(ParticleTest, DrawLeavesArraysOnSpritesOffAndItsPointsBehind)
{
    // The arrays are switched on first, so finding them on afterwards shows that the draw did not
    // leave them off.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // With texture 0 bound beforehand, the sprite found at the end must have been bound by the
    // draw.
    glBindTexture(GL_TEXTURE_2D, 0);
    draw(45.0f);
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE));
    void *pointer = nullptr;
    // The vertex pointer still refers to this jet's memory, so code drawing next from the vertex
    // array has to set its own pointer first.
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, jet.positions);
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 9.0f);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLuint)bound, particletex);
}

}  // namespace
