// The chase, teleport, burst, zoom and credit scenes on the real timeline,
// resources and GL of the test bench, driven by the frame clock. What the
// scenes hand to GL is taken from the recorder in front of GL and from GL
// itself (uniform values, matrices, texture filters, the program in use).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "demo_environment.h"
#include "frame_clock.h"
#include "gl_recorder.h"
#include "nimbora.h"

namespace {

// The initialiser runs before main, which is how googletest learns of the environment in time to
// set it up ahead of the first test. googletest owns the object, so nothing here deletes it.
[[maybe_unused]] const auto *environment =
    ::testing::AddGlobalTestEnvironment(new DemoEnvironment);

// One frame of the real timeline at demo time t, recorded.
std::vector<GLCall> frame(double t)
{
    // The clock has to be held before the draw. Callers that drop the result still want the frame:
    // it is drawn for the GL state it leaves to the next one (program, projection, active unit,
    // filters).
    holdTime(t);
    return record([] { draw_nimbora(); });
}

GLint current_program()
{
    GLint p = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &p);
    return p;
}

// GL answers with an enum, GL_TEXTURE0 plus the unit, so the base is taken off to give a plain
// index.
GLint active_unit()
{
    GLint u = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &u);
    return u - GL_TEXTURE0;
}

// Reads the value from the program object itself, so it also shows one set in an earlier frame. An
// unknown name leaves NaN, which equals nothing, and an EXPECT_EQ on it fails.
float uniform_f(GLuint program, const char *name)
{
    float v = NAN;
    GLint loc = glGetUniformLocation(program, name);
    if (loc >= 0)
        glGetUniformfv(program, loc, &v);
    return v;
}

// The integer twin of uniform_f, for samplers too. Its start value is one no test expects:
// starting from 0 would let a missing name pass where unit 0 is wanted.
GLint uniform_i(GLuint program, const char *name)
{
    GLint v = -12345;
    GLint loc = glGetUniformLocation(program, name);
    if (loc >= 0)
        glGetUniformiv(program, loc, &v);
    return v;
}

// GL reports the binding of the active unit alone, so the unit is switched for the query and then
// put back. Tests call active_unit() after this and must still see the scene's choice.
GLint bound_on(int unit)
{
    GLint old = 0, tex = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &old);
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex);
    glActiveTexture(old);
    return tex;
}

// Both filters of a texture, read on a spare unit so nothing the scenes rely
// on is disturbed.
std::pair<GLint, GLint> filters(GLuint texture)
{
    GLint old_unit = 0, old_tex = 0, min = 0, mag = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &old_unit);
    glActiveTexture(GL_TEXTURE5);
    // The old binding belongs to unit 5, so it is read after the switch to that unit and restored
    // before the switch back. In another order the texture of the scene's own unit would be
    // overwritten.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &old_tex);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glBindTexture(GL_TEXTURE_2D, old_tex);
    glActiveTexture(old_unit);
    return {min, mag};
}

// Meshes are matched by address. The result points into calls, so it is good only as long as that
// vector lives, and it is null when the mesh was not drawn.
const GLCall *first_draw_of(const std::vector<GLCall> &calls, const void *mesh)
{
    for (auto &c : calls)
        if (c.fn == "drawMesh3D" && c.object == mesh)
            return &c;
    return nullptr;
}

// The earliest match by function name, with the same lifetime and null result as first_draw_of.
const GLCall *first_call(const std::vector<GLCall> &calls, const std::string &fn)
{
    for (auto &c : calls)
        if (c.fn == fn)
            return &c;
    return nullptr;
}

// The translate just before the draw of mesh: where the scene put it.
std::vector<double> placed_at(const std::vector<GLCall> &calls, const void *mesh)
{
    // Overwritten by each translate in turn, so at the draw it holds the latest one. Matrix pushes
    // and pops are not looked at: the answer is the last translate in call order, not a composed
    // position. It is empty if no translate came before the draw, or no draw came at all.
    std::vector<double> last;
    for (auto &c : calls) {
        if (c.fn == "glTranslatef")
            last = c.args;
        if (c.fn == "drawMesh3D" && c.object == mesh)
            return last;
    }
    return {};
}

// A uniform's value as the scene set it in the recorded calls: the last
// glUniform at the location that the scene looked the name up at.
bool set_value(const std::vector<GLCall> &calls, GLuint program, const char *name, double *value)
{
    // No location is -2, so a glUniform before the lookup cannot match. A failed lookup gives -1,
    // which the loc >= 0 test below rejects.
    double loc = -2;
    bool found = false;
    for (auto &c : calls) {
        if (c.fn == "glGetUniformLocation" && c.name == name && c.args[0] == program)
            loc = c.result;
        // Locations are numbered per program, so the same number may mean another uniform
        // elsewhere: the program in use at the call must match too. The loop runs on after a hit,
        // which makes the last setting win.
        if ((c.fn == "glUniform1f" || c.fn == "glUniform1i") && c.args[0] == loc && loc >= 0 &&
            c.program == (GLint)program) {
            *value = c.args[1];
            found = true;
        }
    }
    // On false, *value is untouched. Callers start it at -1 so that a value never set cannot look
    // like a real one.
    return found;
}

void expect_perspective(double fovy)
{
    double m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    // The matrix gluPerspective builds, in column-major order, for aspect 4:3, near 1 and far
    // 15000. f is the cotangent of half the angle: about 1.732 for 60 degrees, which makes entry 0
    // about 1.299 and entry 5 1.732.
    double f = 1 / std::tan(fovy / 2 * M_PI / 180);
    double want[16] = {f / (4.0 / 3.0), 0, 0, 0, 0, f, 0, 0,
                       0, 0, (15000.0 + 1) / (1 - 15000.0), -1, 0, 0, 2 * 15000.0 / (1 - 15000.0), 0};
    // The tolerance grows with the entry: 1e-6 where 0 is wanted, about 3e-6 for entry 14, which
    // is close to -2.
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(m[i], want[i], 1e-6 * (1 + std::fabs(want[i]))) << "projection entry " << i;
}

void expect_identity_modelview()
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // In a 4x4 matrix stored as 16 floats the diagonal is entries 0, 5, 10 and 15, the multiples
    // of 5.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << "modelview entry " << i;
}

// Each particle's end is three consecutive floats, and each must lie from the given corner up to
// 0.1 above it, with 1e-6 for rounding at the top. The ASSERT leaves only this helper at the first
// stray particle; the calling test goes on.
void expect_ends_within(const Particle &jet, float ex, float ey, float ez)
{
    const float end[3] = {ex, ey, ez};
    for (int i = 0; i < PARTICLE_COUNT; i++)
        for (int c = 0; c < 3; c++) {
            float v = jet.ends[3 * i + c];
            ASSERT_TRUE(v >= end[c] && v < end[c] + 0.1f + 1e-6f)
                << "particle " << i << " axis " << c << " ends at " << v;
        }
}

// Every flight over: the next draw restarts all 200 particles.
void end_all_flights(Particle &jet)
{
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        // Born at -10 with a life of 0.1, a flight is over by -9.9, earlier than any demo time
        // played here.
        jet.births[i] = -10;
        jet.lifetimes[i] = 0.1f;
    }
}

}  // namespace

TEST(Greetings, DrawsThePictureThroughTheCaveProgramAtTimeZero)
{
    frame(168);
    auto calls = frame(170);
    const GLCall *quad = first_call(calls, "draw_a_quad");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->program, (GLint)cave_prg);
    EXPECT_EQ(quad->unit, 0);
    // Asked of GL and not of the recorder, so the check holds for the value the draw really used,
    // whichever frame set it.
    EXPECT_EQ(uniform_f(cave_prg, "time"), 0.0f);
    EXPECT_EQ(uniform_i(cave_prg, "texture"), 0);
    EXPECT_EQ(bound_on(0), (GLint)greetex);
    EXPECT_EQ(current_program(), (GLint)default_prg) << "the escape draws with default_prg";
}

TEST(BalloonEscape, LeftJetStretchesFromExactlyOneAndAHalfSeconds)
{
    frame(170);  // greetings leaves default_prg for the escape
    // Near 193 neighbouring floats are about 0.000015 apart, so 193.49998 still rounds to a float
    // below 193.5 and falls on the early side of the switch.
    struct Case {
        double t;
        float end[3];
    } cases[] = {
        {192.4, {0.42f, 0.03f, -0.1f}},
        {193.49998, {0.42f, 0.03f, -0.1f}},  // d just under 1.5
        {193.5, {0.4f, 0.0f, -0.6f}},         // d exactly 1.5
        {194.9, {0.4f, 0.0f, -0.6f}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.t);
        // Without this, particles still in flight would keep the ends they were given in an
        // earlier case, and expect_ends_within would find them outside the new box.
        end_all_flights(leftjet);
        auto calls = frame(c.t);
        auto jets = only(calls, "drawParticle");
        ASSERT_EQ(jets.size(), 1u) << "the left jet alone";
        EXPECT_EQ(jets[0].object, &leftjet);
        EXPECT_EQ(jets[0].args[0], (float)c.t);
        EXPECT_EQ(jets[0].args[1], 0.4f);
        EXPECT_EQ(jets[0].args[2], 0.1f);
        EXPECT_EQ(jets[0].args[3], 0.1f);
        EXPECT_EQ(jets[0].args[4], c.end[0]);
        EXPECT_EQ(jets[0].args[5], c.end[1]);
        EXPECT_EQ(jets[0].args[6], c.end[2]);
        expect_ends_within(leftjet, c.end[0], c.end[1], c.end[2]);
        EXPECT_EQ(first_draw_of(calls, balloon)->program, (GLint)default_prg);
        // The recorder keeps arguments as doubles widened from GL's floats. The expected numbers
        // are therefore float literals: -0.3 as a double is not equal to -0.3f.
        EXPECT_EQ(placed_at(calls, balloon), (std::vector<double>{-0.3f, -0.2f, -1.5f}));
        EXPECT_NE(first_call(calls, "drawsky"), nullptr);
    }
}

TEST(ChaseFront, FirstFrameDrawsSkyAndForestWithDefaultProgramLaterFramesFixed)
{
    // Sets up what the first case inherits: the greetings leave default_prg in use, and 194.9 is a
    // last frame of the escape before the chase begins.
    frame(170);
    frame(194.9);
    struct Case {
        double t;
        GLint program;
    } cases[] = {{195.02, (GLint)default_prg}, {195.04, 0}, {197.5, 0}};
    // The order of the cases matters. The frame at 195.02 draws its sky with the program left by
    // the escape, then ends with program 0, and that is what the sky and forest of the later
    // frames get.
    for (auto &c : cases) {
        SCOPED_TRACE(c.t);
        auto calls = frame(c.t);
        const GLCall *sky = first_call(calls, "drawsky");
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->program, c.program);
        EXPECT_EQ(first_draw_of(calls, terrain)->program, c.program);
        EXPECT_EQ(first_draw_of(calls, monster)->program, (GLint)move_prg);
        EXPECT_EQ(first_draw_of(calls, balloon)->program, (GLint)default_prg);
        EXPECT_EQ(current_program(), 0);
        // Worked out in float, as the comparisons below are exact. At 197.5 e is 20, which puts
        // the monster at z 9.3 and the balloon at 10.4.
        float e = 8 * ((float)c.t - 195.0f);
        EXPECT_EQ(placed_at(calls, monster), (std::vector<double>{0.9f, -0.1f, e - 10.7f}));
        EXPECT_EQ(placed_at(calls, balloon), (std::vector<double>{-1.3f, 0, e - 9.6f}));
        auto jets = only(calls, "drawParticle");
        ASSERT_EQ(jets.size(), 2u);
        EXPECT_EQ(jets[0].args[4], 0.4f);
        EXPECT_EQ(jets[0].args[6], -0.6f);
        EXPECT_EQ(jets[1].object, &rightjet);
        EXPECT_EQ(jets[1].args[5], -0.19f);
        EXPECT_EQ(jets[1].args[6], -0.95f);
    }
}

TEST(ChaseFront, TurnsAllAtOnceOnlyAfterOnePointTwoSeconds)
{
    frame(195.5);
    // The smallest float above 1.2f, so the two middle cases pin the comparison down to a single
    // step: at 1.2f itself there is still no turn.
    const float just_after = std::nextafter(1.2f, 2.0f);
    struct Case {
        float d;
        float ax, ay;
    } cases[] = {{0.5f, 0, 0}, {1.2f, 0, 0}, {just_after, -4, 181}, {2.5f, -4, 181}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.d);
        // Called directly with a start of 0, so the elapsed time is exactly c.d. On the timeline,
        // near 195 s, floats are too coarse to tell 1.2f from its neighbour.
        auto calls = record([&] { chase_front(0.0f, c.d); });
        auto rotations = only(calls, "glRotatef");
        ASSERT_GE(rotations.size(), 2u);
        // Both turn calls come first, in every frame, angle 0 or all of it.
        EXPECT_EQ(rotations[0].args, (std::vector<double>{c.ax, 1, 0, 0}));
        EXPECT_EQ(rotations[1].args, (std::vector<double>{c.ay, 0, 1, 0}));
    }
    // On the timeline: the frames either side of 196.2 s.
    EXPECT_EQ(only(frame(196.19), "glRotatef")[1].args[0], 0);
    EXPECT_EQ(only(frame(196.21), "glRotatef")[1].args[0], 181);
}

// The monster's hidden side is culled, except where it runs past the viewer
// through the near plane and its inside shows; culling is off after the draw.
TEST(ChaseFront, MonsterCulledUnlessTheNearPlaneCutsIt)
{
    frame(195.5);
    // The monster's z is 8 * d - 10.7. At 195.5 that is -6.7, well in front; at 196.2 it is about
    // -1.1, where the near plane at distance 1 runs through it; at 197.5 it is 9.3, which the turn
    // of 181 degrees brings round to the front again.
    struct Case {
        double t;
        bool culled;
    } cases[] = {{195.5, true}, {196.2, false}, {197.5, true}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.t);
        auto calls = frame(c.t);
        const GLCall *draw = first_draw_of(calls, monster);
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->culling, c.culled);
        EXPECT_FALSE(first_draw_of(calls, balloon)->culling) << "the balloon is open below";
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    }
}

TEST(ChaseFront, WithoutTheWeightsTheMonsterIsDrawnStandingStill)
{
    // Pointing the movements array at missing weights would make the draw
    // read through a null pointer: the array stays off instead.
    float *weights = attrib;
    attrib = nullptr;
    for (double t : {195.5, 200.0}) {
        SCOPED_TRACE(t);
        auto calls = frame(t);
        const GLCall *draw = first_draw_of(calls, monster);
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->program, (GLint)move_prg);
        EXPECT_TRUE(only(calls, "glEnableVertexAttribArray").empty());
    }
    // Later tests read the weights through this same global. Enabling the array exactly once in
    // the next frame shows that it was the missing weights that kept it off above.
    attrib = weights;
    EXPECT_EQ(only(frame(195.6), "glEnableVertexAttribArray").size(), 1u) << "with the weights";
    // enabled starts at 1, so a query that wrote nothing would fail the check for 0.
    GLint movements = glGetAttribLocation(move_prg, "movements"), enabled = 1;
    ASSERT_GE(movements, 0);
    glGetVertexAttribiv((GLuint)movements, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0) << "the array is off between draws";
}

// The sphere the swaying monster can reach: its farthest vertex from its
// origin, plus the amplitudes its shader states times the largest weight.
float monster_reach_radius()
{
    // Squared lengths are enough to find the farthest vertex; the root is taken once at the end.
    // Vertices are three consecutive floats.
    float r2 = 0;
    for (int32_t i = 0; i + 2 < monster->vertices_len; i += 3) {
        const float *v = &monster->vertices[i];
        r2 = std::max(r2, v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    std::ifstream in("shaders/moving_monster.vs");
    std::string line;
    // If the shader or its constant is not found, these stay NaN and so does the radius. No
    // comparison with NaN holds, so the test then stops at its check for a crossing.
    float a[3] = {NAN, NAN, NAN};
    while (std::getline(in, line))
        if (sscanf(line.c_str(), "const vec3 SWAY_AMPLITUDE = vec3(%f, %f, %f);", &a[0], &a[1], &a[2]) == 3)
            break;
    float weight = 0;
    for (int i = 0; i < MONSTER_ATTRIB_COUNT; i++)
        weight = std::max(weight, std::fabs(attrib[i]));
    // An upper bound, not the exact reach: the farthest vertex need not carry the largest weight,
    // nor be pushed straight outwards.
    return std::sqrt(r2) + std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * weight;
}

// How far that sphere lies beyond the near plane (1 in both projections) at
// the monster's draw: negative while the plane cuts it.
float beyond_near_plane(const GLCall &draw, float radius)
{
    // m[14] is the eye-space z of the mesh's origin, negative in front of the viewer, so -m[14] is
    // its depth. The longest of the first three columns says how much the modelview stretches a
    // length. With the origin at depth 5 and radius 2, the gap is 5 - 1 - 2 = 2 at scale 1 and 0
    // at scale 2.
    const float *m = draw.modelview;
    float scale = 0;
    for (int c = 0; c < 3; c++)
        scale = std::max(scale, std::sqrt(m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] +
                                          m[4 * c + 2] * m[4 * c + 2]));
    return -m[14] - 1 - radius * scale;
}

// Culled just beyond the sphere's reach of the near plane, drawn whole just
// inside it, in each scene that sways the monster towards the viewer, with
// the weights as generated and with weights three times as large, and once
// under a scaled modelview. The two
// positions lie 0.001 either side of the boundary, closer than the sway's
// reach at weight 1 (0.11) or any rounding of it to a tenth of it.
TEST(MonsterCulling, FollowsTheSwayOfTheWeightsLoadedAtTheNearPlane)
{
    struct Case {
        const char *scene;
        // A plain function pointer: the lambdas below capture nothing, so they convert to it. Each
        // fixes its scene's start time and leaves only the demo time open.
        void (*draw)(float now);
        float from, to;  // demo times between which the monster crosses the boundary
        float weights;   // the factor the weights are scaled by
    } cases[] = {
        {"monster_from_cave", [](float now) { monster_from_cave(99, now); }, 104, 108, 1},
        {"monster_from_cave", [](float now) { monster_from_cave(99, now); }, 104, 108, 3},
        {"monster_in_forest", [](float now) { monster_in_forest(106, now); }, 121, 122, 3},
        {"chase_front", [](float now) { chase_front(195, now); }, 195, 196.2f, 1},
        {"chase_front", [](float now) { chase_front(195, now); }, 195, 196.2f, 3},
        {"chase_front turned", [](float now) { chase_front(195, now); }, 196.25f, 197.6f, 1},
        // Under a modelview that doubles every length the sphere doubles too.
        {"chase_front at twice the size",
         [](float now) {
             glPushMatrix();
             glScalef(2, 2, 2);
             chase_front(195, now);
             glPopMatrix();
         },
         195, 196.2f, 1},
    };
    frame(100);
    // Each case scales from this copy and not from the weights left by the one before, or two
    // cases of factor 3 would make 9.
    std::vector<float> generated(attrib, attrib + MONSTER_ATTRIB_COUNT);
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ", weights x" + std::to_string((int)c.weights));
        for (int i = 0; i < MONSTER_ATTRIB_COUNT; i++)
            attrib[i] = generated[i] * c.weights;
        // Has to come after the scaling, since the radius is taken from the largest weight now in
        // attrib.
        const float radius = monster_reach_radius();
        auto drawn = [&](float now) {
            auto calls = record([&] { c.draw(now); });
            const GLCall *draw = first_draw_of(calls, monster);
            EXPECT_NE(draw, nullptr);
            // Returned by value: draw points into calls, which ends with this lambda. If the
            // monster was not drawn, the failure is already noted and an empty call stands in.
            return draw ? *draw : GLCall{};
        };
        // The distance beyond the plane runs linearly with the time.
        float g0 = beyond_near_plane(drawn(c.from), radius);
        float g1 = beyond_near_plane(drawn(c.to), radius);
        // Opposite signs at the two ends mean the boundary lies between them, and the straight
        // line through both finds it.
        ASSERT_LT(g0 * g1, 0) << "no crossing between " << c.from << " and " << c.to << " s";
        // With g0 = 4 at 195 and g1 = -4 at 196 the slope is -8, the crossing 195.5, and the step
        // 0.000125 s, the time in which the gap changes by 0.001.
        double slope = (g1 - g0) / (c.to - c.from);
        double crossing = c.from - g0 / slope, step = 0.001 / std::fabs(slope);
        for (double side : {-1.0, 1.0}) {
            float now = (float)(crossing + side * step);
            GLCall draw = drawn(now);
            float gap = beyond_near_plane(draw, radius);
            SCOPED_TRACE(testing::Message() << "at " << now << " s the sphere lies " << gap
                                            << " beyond the near plane");
            // Rounding the time to a float moves it by up to about 0.000008 s near 195. At 8 units
            // a second that shifts the gap by some 0.00006, well inside the 0.0003 allowed.
            ASSERT_NEAR(std::fabs(gap), 0.001, 0.0003);
            // The expectation follows the measured gap and not side: while the monster approaches,
            // the later time is the one inside the plane, and while it recedes, the earlier.
            EXPECT_EQ(draw.culling, gap > 0);
        }
    }
    // attrib is shared with the scenes, so the generated weights go back for the tests that
    // follow.
    std::copy(generated.begin(), generated.end(), attrib);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST(Sideview, LeavesTheNarrowProjectionAndShakesYFirstThenX)
{
    frame(197.5);
    srand48(91);
    auto calls = frame(200);
    // The same seed gives again the two numbers the scene drew first. The first belongs to y and
    // the second to x, so x stays within 0.01 above -0.4 and y within 0.01 above 0.
    srand48(91);
    double r1 = drand48(), r2 = drand48();
    auto shake = placed_at(calls, balloon);
    ASSERT_EQ(shake.size(), 3u);
    EXPECT_NEAR(shake[0], r2 / 100 - 0.4, 1e-7);
    EXPECT_NEAR(shake[1], r1 / 100, 1e-7);
    EXPECT_EQ(shake[2], -1.6f);
    EXPECT_EQ(first_draw_of(calls, terrain)->program, 0);
    EXPECT_EQ(first_draw_of(calls, monster)->program, (GLint)move_prg);
    EXPECT_EQ(first_draw_of(calls, balloon)->program, (GLint)default_prg);
    EXPECT_NE(first_call(calls, "drawsky2"), nullptr);
    EXPECT_EQ(only(calls, "drawParticle").size(), 0u);
    EXPECT_EQ(current_program(), 0);
    expect_perspective(20);
    expect_identity_modelview();
    // Still in force on the next scene's entry: see_the_teleport replaces it.
    frame(209.9);
    expect_perspective(20);
}

TEST(SeeTheTeleport, LeavesTheWideProjectionForTheRestOfTheRun)
{
    // Begins under the narrow projection that sideview leaves, so the wide one found after 215
    // must have been set by the teleport scene.
    frame(205);
    expect_perspective(20);
    auto calls = frame(215);
    expect_perspective(60);
    expect_identity_modelview();
    EXPECT_EQ(current_program(), 0);
    const GLCall *gate = first_draw_of(calls, teleport);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->program, (GLint)bunch_prg);
    double time = -1;
    ASSERT_TRUE(set_value(calls, bunch_prg, "time", &time));
    EXPECT_EQ(time, 215.0f - 210.0f);
    // The forest, the skies, the monster and the balloon in the fixed pipeline.
    for (const void *mesh : {(const void *)terrain, (const void *)monster, (const void *)balloon})
        EXPECT_EQ(first_draw_of(calls, mesh)->program, 0);
    EXPECT_EQ(first_call(calls, "drawsky3")->program, 0);
    frame(240);
    expect_perspective(60);
    frame(330);  // the title's screen quad, under the start-up projection again
    expect_perspective(60);
}

TEST(GoToTheTeleport, MonsterAndBalloonJumpBackAtTwoHundredThirtyOne)
{
    frame(225);
    auto before = frame(230.99);
    auto after = frame(231.01);
    // The two scenes count from different starts, 210 and 231. The monster's z is thus 0.9 * 20.99
    // - 62.7, about -43.8, just before the change and about -62.7 just after: a fall of nearly
    // 18.9, hence the 18 in the check below.
    float d_before = 230.99f - 210.0f, d_after = 231.01f - 231.0f;
    EXPECT_EQ(placed_at(before, monster),
              (std::vector<double>{-35.95f, 16.4f, 0.9f * d_before - 62.7f}));
    EXPECT_EQ(placed_at(after, monster),
              (std::vector<double>{-35.95f, 16.4f, 0.9f * d_after - 62.7f}));
    EXPECT_EQ(placed_at(after, balloon),
              (std::vector<double>{-35.84f, 16.7f, 0.9f * d_after - 60.1f}));
    EXPECT_LT(placed_at(after, monster)[2], placed_at(before, monster)[2] - 18);
    // The camera's yaw ran from 90 to -27.18 over the scene before.
    EXPECT_NEAR(only(before, "glRotatef")[1].args[0], 90 - 5.58 * d_before, 1e-4);
    EXPECT_EQ(only(after, "glTranslatef")[0].args,
              (std::vector<double>{5.58f * d_after - 40, -20.2f, 19.3f}));
    double time = -1;
    ASSERT_TRUE(set_value(after, bunch_prg, "time", &time));
    EXPECT_EQ(time, d_after);
}

TEST(ExplodeBalloon, AmountStartsAtZeroAndTheTeleportHasNoTransformOfItsOwn)
{
    frame(244.9);
    const int n = balloon->indices_len / 3;
    std::vector<ExplodedTriangle> before(ballexplode, ballexplode + n);
    // Called directly with the start as the current time, which makes the amount exactly 0. The
    // copy above is taken first, because the call works on ballexplode itself.
    auto calls = record([] { explode_balloon(245.0f, 245.0f); });
    auto bursts = only(calls, "explodeTriangles");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].object, ballexplode);
    EXPECT_EQ(bursts[0].args, (std::vector<double>{(double)n, 0.0}));
    EXPECT_EQ(std::memcmp(before.data(), ballexplode, n * sizeof(ExplodedTriangle)), 0)
        << "at amount 0 nothing moves";
    EXPECT_EQ(bursts[0].program, 0);

    calls = frame(246.5);
    bursts = only(calls, "explodeTriangles");
    ASSERT_EQ(bursts.size(), 1u);
    // Proportional to the seconds since 245: 1.5 s gives about 313.83.
    EXPECT_EQ(bursts[0].args[1], 209.22f * (246.5f - 245.0f));
    const GLCall *gate = first_draw_of(calls, teleport);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->program, (GLint)bunch_prg);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(gate->modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << "teleport modelview " << i;
    auto rotations = only(calls, "glRotatef");
    ASSERT_EQ(rotations.size(), 1u);
    // The angle is the elapsed time less 90, so one degree a second: 1.5 - 90 = -88.5 here.
    EXPECT_EQ(rotations[0].args, (std::vector<double>{(246.5f - 90) - 245.0f, 0, 1, 0}));
    EXPECT_EQ(first_call(calls, "drawsky"), nullptr);
    EXPECT_EQ(first_draw_of(calls, terrain), nullptr);
    EXPECT_EQ(current_program(), 0);
}

// Has to run before any other test plays a zoom frame. The zoom changes the filters of its first
// picture for good, so the checks for GL_LINEAR at the top hold only while none has been drawn;
// the order of the tests in the file sees to that.
TEST(PictureZoom, FallsLogarithmicallyToTheFloorAndLeavesNearestFilters)
{
    // As loaded, before the zoom has run.
    EXPECT_EQ(filters(ballstiltex), std::make_pair((GLint)GL_LINEAR, (GLint)GL_LINEAR));
    EXPECT_EQ(filters(eyestiltex), std::make_pair((GLint)GL_LINEAR, (GLint)GL_LINEAR));
    struct Case {
        double t;
        float start;
        GLuint first, second;
        bool floor;
    } cases[] = {
        {272.01, 272, ballstiltex, eyestiltex, false},
        {276, 272, ballstiltex, eyestiltex, false},
        {281.4, 272, ballstiltex, eyestiltex, false},
        {281.45, 272, ballstiltex, eyestiltex, true},
        {281.6, 281.5f, eyestiltex, girlstiltex, false},
        {290.9, 281.5f, eyestiltex, girlstiltex, false},
        {290.95, 281.5f, eyestiltex, girlstiltex, true},
        {300.9, 281.5f, eyestiltex, girlstiltex, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.t);
        auto calls = frame(c.t);
        double zoom = -1;
        ASSERT_TRUE(set_value(calls, tilling_prg, "zoom", &zoom));
        // The curve meets the floor where ln(1 + d) = 0.4987 * 4.7, at d of about 9.42. The cases
        // stand either side of it: d = 9.4 gives about 0.5017, still on the curve, and d = 9.45 is
        // held at 0.5013.
        float d = (float)c.t - c.start;
        float want = c.floor ? 0.5013f : (float)(1 - std::log(1.0 + d) / 4.7);
        EXPECT_EQ((float)zoom, want);
        EXPECT_GE(zoom, 0.5013f);
        EXPECT_EQ(uniform_f(tilling_prg, "zoom"), want);
        EXPECT_EQ(uniform_i(tilling_prg, "balloon"), 0);
        EXPECT_EQ(uniform_i(tilling_prg, "tilling"), 1);
        EXPECT_EQ(uniform_i(tilling_prg, "newimage"), 2);
        const GLCall *quad = first_call(calls, "draw_a_quad");
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad->program, (GLint)tilling_prg);
        EXPECT_EQ(bound_on(0), (GLint)c.first);
        EXPECT_EQ(bound_on(1), (GLint)tillingtex);
        EXPECT_EQ(bound_on(2), (GLint)c.second);
        EXPECT_EQ(active_unit(), 2);
        EXPECT_EQ(current_program(), 0);
        EXPECT_EQ(filters(c.first), std::make_pair((GLint)GL_NEAREST, (GLint)GL_NEAREST));
        // While the eye is the second picture its filters are left alone. They change only when
        // the second zoom makes it the first, so this is checked for the first pair alone.
        if (c.start == 272) {
            EXPECT_EQ(filters(eyestiltex), std::make_pair((GLint)GL_LINEAR, (GLint)GL_LINEAR));
        }
    }
    EXPECT_EQ(filters(ballstiltex), std::make_pair((GLint)GL_NEAREST, (GLint)GL_NEAREST));
    EXPECT_EQ(filters(eyestiltex), std::make_pair((GLint)GL_NEAREST, (GLint)GL_NEAREST));
    // No case has the girl as the first picture, and the tile picture is on unit 1 throughout, so
    // both keep the filters they were loaded with.
    EXPECT_EQ(filters(girlstiltex), std::make_pair((GLint)GL_LINEAR, (GLint)GL_LINEAR));
    EXPECT_EQ(filters(tillingtex), std::make_pair((GLint)GL_LINEAR, (GLint)GL_LINEAR));
}

// 281.5 ends one zoom and starts the other, and belongs to neither.
TEST(PictureZoom, AtExactlyTwoEightyOnePointFiveOnlyTheClearIsDrawn)
{
    frame(281.4);
    // Unit 1 is neither the default 0 nor the 2 that a zoom frame leaves, so a reset and a stray
    // zoom would both show.
    glActiveTexture(GL_TEXTURE1);  // the unit must stay as it was
    auto calls = frame(281.5);
    EXPECT_EQ(only(calls, "draw_a_quad").size(), 0u);
    EXPECT_EQ(only(calls, "glDrawElements").size(), 0u);
    EXPECT_EQ(only(calls, "glUniform1f").size(), 0u);
    EXPECT_EQ(current_program(), 0);
    EXPECT_EQ(active_unit(), 1);
    glActiveTexture(GL_TEXTURE0);
}

TEST(Credits, EachSetsItsTimeAspectAndPictureEveryFrame)
{
    // x is the time since the credit's own start, at 301, 308 or 315. The times are whole quarters
    // of a second, which floats hold exactly, so 306.25 - 301 is 5.25 to the last bit and can be
    // compared with ==.
    struct Case {
        double t;
        float x;
        float aspect;
        GLuint picture;
    } cases[] = {
        {301.5, 0.5f, 1.92f, velktex},   {306.25, 5.25f, 1.92f, velktex},
        {308.75, 0.75f, 2.95f, dornictex}, {314.5, 6.5f, 2.95f, dornictex},
        {315.5, 0.5f, 3.24f, ulvarotex}, {323.75, 8.75f, 3.24f, ulvarotex},
    };
    frame(300);  // the zoom leaves unit 2 active
    for (auto &c : cases) {
        SCOPED_TRACE(c.t);
        auto calls = frame(c.t);
        double time = -1, aspect = -1, who = -1;
        ASSERT_TRUE(set_value(calls, credit_prg, "time", &time));
        ASSERT_TRUE(set_value(calls, credit_prg, "aspect", &aspect));
        ASSERT_TRUE(set_value(calls, credit_prg, "who", &who));
        EXPECT_EQ((float)time, c.x);
        EXPECT_EQ((float)aspect, c.aspect);
        EXPECT_EQ(who, 0);
        EXPECT_EQ(uniform_f(credit_prg, "time"), c.x);
        EXPECT_EQ(uniform_f(credit_prg, "aspect"), c.aspect);
        EXPECT_EQ(first_call(calls, "draw_a_quad")->program, (GLint)credit_prg);
        // Since the frame at 300 left unit 2 active, unit 0 here shows that the credit selects its
        // unit itself.
        EXPECT_EQ(first_call(calls, "draw_a_quad")->unit, 0);
        EXPECT_EQ(bound_on(0), (GLint)c.picture);
        EXPECT_EQ(current_program(), (GLint)credit_prg);
    }
}

TEST(Credits, TitleSetsAspectAndNoTime)
{
    auto calls = frame(330);
    double aspect = -1, who = -1;
    ASSERT_TRUE(set_value(calls, title_prg, "aspect", &aspect));
    ASSERT_TRUE(set_value(calls, title_prg, "who", &who));
    EXPECT_EQ((float)aspect, 1.52f);
    EXPECT_EQ(who, 0);
    EXPECT_EQ(only(calls, "glUniform1f").size(), 1u) << "aspect alone, no time";
    for (auto &c : only(calls, "glGetUniformLocation"))
        EXPECT_NE(c.name, "time");
    EXPECT_EQ(first_call(calls, "draw_a_quad")->program, (GLint)title_prg);
    EXPECT_EQ(bound_on(0), (GLint)qxtex);
}

TEST(Credits, ClosingPictureFadesByTheSecondsOverNinePointFiveOne)
{
    for (double t : {338.5, 347.51, 360.0, 400.0, 1000.0}) {
        SCOPED_TRACE(t);
        auto calls = frame(t);
        double percent = -1;
        ASSERT_TRUE(set_value(calls, fade_prg, "percent", &percent));
        // The difference is taken in double and only then rounded, where other scenes round the
        // time first; near 347 that could shift it by about 0.000015 and break the exact match.
        // The value is not clamped: 347.51 gives 1, and 1000 about 69.6.
        EXPECT_EQ((float)percent, (float)(t - 338) / 9.51f);
        EXPECT_EQ(uniform_i(fade_prg, "texture"), 0);
        EXPECT_EQ(first_call(calls, "draw_a_quad")->program, (GLint)fade_prg);
        EXPECT_EQ(bound_on(0), (GLint)lumettotex);
        EXPECT_EQ(active_unit(), 0);
    }
}

TEST(Lookups, EveryFrameLooksItsLocationsUpByName)
{
    struct Case {
        double t;
        std::vector<std::string> names;
    } cases[] = {
        {196, {"time", "movements", "texture"}},
        {200, {"time", "movements", "texture"}},
        {220, {"texture", "time"}},
        {250, {"texture", "time"}},
        {275, {"balloon", "tilling", "newimage", "zoom"}},
        {303, {"who", "time", "aspect"}},
        {340, {"texture", "percent"}},
    };
    for (auto &c : cases) {
        // Two frames 0.02 s apart, so that a scene looking its names up only on its first frame
        // would fail on the second.
        for (double t : {c.t, c.t + 0.02}) {
            SCOPED_TRACE(t);
            auto calls = frame(t);
            for (auto &name : c.names) {
                // Either kind of lookup counts, because movements is a vertex attribute while the
                // other names are uniforms.
                bool looked_up = false;
                for (auto &call : calls)
                    looked_up |= (call.fn == "glGetUniformLocation" ||
                                  call.fn == "glGetAttribLocation") &&
                                 call.name == name;
                EXPECT_TRUE(looked_up) << name;
            }
        }
    }
}

namespace {

// The frame as drawn, read back from the back buffer (RGB, bottom row first).
std::vector<uint8_t> pixels_of(double t)
{
    frame(t);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    std::vector<uint8_t> px((size_t)vp[2] * vp[3] * 3);
    // By default GL pads each row to a multiple of 4 bytes. With 3 bytes a pixel, a width of 5
    // would take 16 bytes a row instead of 15 and run past the end of px.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, vp[2], vp[3], GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return px;
}

double mean(const std::vector<uint8_t> &px)
{
    double sum = 0;
    for (uint8_t v : px)
        sum += v;
    return sum / px.size();
}

// The average change per colour byte, on the scale of 0 to 255. The bytes are promoted to int
// before the subtraction, so 10 - 20 is -10 and does not wrap. b must be at least as long as a.
double mean_difference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++)
        sum += std::abs(a[i] - b[i]);
    return sum / a.size();
}

}  // namespace

TEST(Looks, ClosingPictureIsGoneAtOneAndStaysBlackForAnyLargerPercent)
{
    EXPECT_GT(mean(pixels_of(338.05)), 60) << "the picture shows at first";
    EXPECT_GT(mean(pixels_of(338 + 0.5 * 9.51)), 15) << "and is still there halfway";
    // percent 1.1, 5, 50 and far beyond: the same black screen.
    for (double percent : {1.1, 5.0, 50.0, 5000.0}) {
        SCOPED_TRACE(percent);
        // Turns the fade's percent back into a demo time: 1.1 is 348.461 s and 5000 is 47888 s.
        auto px = pixels_of(338 + percent * 9.51);
        // The largest byte and not the mean, so a single lit pixel is enough to fail.
        EXPECT_EQ(*std::max_element(px.begin(), px.end()), 0);
    }
}

TEST(Looks, ZoomHandsOverWithoutAJump)
{
    // The end of the first pair (the eye whole, as the balloon still's tile)
    // and the start of the second (the eye itself) look the same.
    auto end_of_first = pixels_of(281.49);
    // Slightly past 281.5, because at exactly that time neither zoom is drawn. The first zoom is
    // resting on its floor by 281.49, and the second has barely left 1.
    auto start_of_second = pixels_of(281.5001);
    EXPECT_LT(mean_difference(end_of_first, start_of_second), 6);
    // While a zoom runs the picture changes: it is not standing still.
    EXPECT_GT(mean_difference(pixels_of(273), pixels_of(275)), 10);
}
