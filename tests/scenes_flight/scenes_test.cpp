// The flight and monster scenes, checked on a GL call trace of the real setup
// and the real timeline (and, for the exact window bounds the timeline never
// reaches, direct calls of the routines), and on what GL reports after each
// step: the program left in use, the matrices and uniform values of the edge
// cases, the state left for later scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "trace.h"

namespace {

// ---- the run: one traced driver, shared by every test ----------------------

struct Step {
    // The key the tests use. index_of() returns the first match, so labels must stay unique. The
    // part before the space must begin with the routine's name: the rule tests pick their steps by
    // that prefix, and the program test builds keys such as "stage_3" + " second".
    const char *label;
    const char *step;  // a demo time for the timeline, or ROUTINE@START@NOW
};

// In play order, as the timeline would meet them; the direct calls come last.
const Step steps[] = {
    {"logo", "20"},
    {"stage_1 first", "33.02"},
    {"stage_1 later", "40.98"},
    {"stage_2 later", "44.98"},
    {"stage_3 first", "45.01"},
    {"stage_3 second", "45.03"},
    {"stage_4 first", "51.01"},
    {"stage_4 later", "63.98"},
    {"stage_5 first", "64.01"},
    {"stage_5 later", "68.98"},
    {"stage_6 first", "69.01"},
    {"stage_6 later", "73.01"},
    {"drawBalloon first", "73.03"},
    {"drawBalloon 73.5", "73.5"},
    {"drawBalloon 83.02", "83.02"},
    {"drawBalloon later", "98.98"},
    {"monster_from_cave first", "99.01"},
    {"monster_from_cave later", "105.98"},
    {"monster_in_forest first", "106.01"},
    {"monster_in_forest 120.99", "120.99"},
    {"monster_in_forest 121", "121"},
    {"monster_in_forest later", "125.98"},
    {"shadow_case first", "126.01"},
    {"shadow_case later", "138.98"},
    {"monster_viewpoint first", "139.01"},
    {"monster_viewpoint later", "151.98"},
    {"dramatic_event first", "152.01"},
    {"dramatic_event sliding", "152.5"},
    {"dramatic_event break", "152.8"},
    {"dramatic_event later", "165.48"},
    {"greetings", "166"},
    // The window bounds themselves, which the open windows never reach.
    {"stage_1 d=0", "stage_1@33@33"},
    {"stage_1 d=8", "stage_1@33@41"},
    {"stage_2 d=0", "stage_2@41@41"},
    {"stage_2 d=4", "stage_2@41@45"},
    {"stage_3 d=0", "stage_3@45@45"},
    {"stage_3 d=6", "stage_3@45@51"},
    {"stage_4 d=0", "stage_4@51@51"},
    {"stage_4 d=13", "stage_4@51@64"},
    {"stage_5 d=0", "stage_5@64@64"},
    {"stage_5 d=5", "stage_5@64@69"},
    {"stage_6 d=0", "stage_6@69@69"},
    {"monster_from_cave d=0", "monster_from_cave@99@99"},
    {"shadow_case d=0", "shadow_case@126@126"},
    {"monster_viewpoint d=0", "monster_viewpoint@139@139"},
    {"dramatic_event d=0", "dramatic_event@152@152"},
    {"dramatic_event d=0.775", "dramatic_event@152@152.775"},
    {"dramatic_event d=13.5", "dramatic_event@152@165.5"},
};

// Filled once by traced(). Its steps and readback are indexed in parallel with the steps table, so
// entry i of each belongs to steps[i].
TraceRun run;
std::string run_error;
bool run_done;

// Runs the driver on the first call and gives every later caller the same result. run_done is set
// before the run, so a failed run is not repeated for each test. A failure leaves run.steps empty,
// which is the sign SetUp() and calls() look for, with the reason in run_error.
const TraceRun &traced()
{
    if (!run_done) {
        std::vector<std::string> list;
        for (const Step &s : steps) list.push_back(s.step);
        run_done = true;
        if (!runTraced(list, &run, &run_error)) run.steps.clear();
    }
    return run;
}

// An unknown label records a failure but still returns 0, a valid index, so the caller carries on
// with the "logo" step's data while the test is already marked as failed.
size_t index_of(const std::string &label)
{
    for (size_t i = 0; i < sizeof steps / sizeof *steps; i++)
        if (label == steps[i].label) return i;
    ADD_FAILURE() << "no step " << label;
    return 0;
}

const std::vector<TraceCall> &calls(const std::string &label)
{
    // Static because the function returns a reference: the empty list has to outlive the call, as
    // the vectors inside run do.
    static const std::vector<TraceCall> none;
    const TraceRun &r = traced();
    if (r.steps.empty()) return none;
    return r.steps[index_of(label)];
}

// Takes one key=value field from the line the driver printed for the step, such as program, unit1
// or corner. The value comes back as text, so numbers are compared as strings or parsed with
// sscanf.
std::string readback(const std::string &label, const std::string &key)
{
    const TraceRun &r = traced();
    if (r.readback.empty()) return "";
    return readbackField(r.readback[index_of(label)], key);
}

// Looks up the id printed by the driver after setup. A name that was not printed gives 0, which is
// also the id of the fixed pipeline. That is why SetUp() insists on nonzero ids before a test
// compares against them.
unsigned program(const std::string &name)
{
    auto it = traced().programs.find(name);
    return it == traced().programs.end() ? 0 : it->second;
}

// A fatal assertion in SetUp() makes gtest skip the test body, so the bodies can rely on a
// completed run and on the six programs checked here having real ids.
class Scenes : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TraceRun &r = traced();
        ASSERT_FALSE(r.steps.empty()) << run_error;
        for (const char *p : {"default_prg", "cave_prg", "move_prg", "shadow_prg", "fbreak_prg",
                              "wind_prg"})
            ASSERT_NE(program(p), 0u) << p << " did not link:\n" << r.output;
    }
};

// ---- helpers on one step's calls -------------------------------------------

// A translation ('T', x, y, z) or a rotation ('R', angle, x, y, z).
struct Transform {
    char kind;
    std::vector<double> v;
};

// Flattens a step's matrix calls into one list in call order. Pushes and pops are not recorded, so
// an expected list shows what was issued one after another across all the objects drawn, not what
// is multiplied together for one of them.
std::vector<Transform> transforms(const std::vector<TraceCall> &cs)
{
    std::vector<Transform> out;
    for (const TraceCall &c : cs) {
        if (c.name == "glTranslatef") out.push_back({'T', {c.num("x"), c.num("y"), c.num("z")}});
        if (c.name == "glRotatef")
            out.push_back({'R', {c.num("angle"), c.num("x"), c.num("y"), c.num("z")}});
    }
    return out;
}

std::string show(const std::vector<Transform> &ts)
{
    std::string s;
    for (const Transform &t : ts) {
        s += t.kind;
        for (double v : t.v) s += " " + std::to_string(v);
        s += "; ";
    }
    return s;
}

// Compares the whole sequence. A different count ends the helper at once, because pairing the
// entries would mean nothing, but the calling test goes on. The tolerance has a fixed part and one
// that grows with the value, to absorb float rounding: for an angle of -267 it is 0.0002 +
// 0.000534, about 0.00073.
void expect_transforms(const std::string &label, const std::vector<Transform> &want)
{
    std::vector<Transform> got = transforms(calls(label));
    ASSERT_EQ(got.size(), want.size()) << label << "\n got: " << show(got) << "\nwant: " << show(want);
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].kind, want[i].kind) << label << " call " << i;
        // Bounded by both lists because a mismatch of kind above is not fatal: a translation holds
        // three values and a rotation four.
        for (size_t k = 0; k < want[i].v.size() && k < got[i].v.size(); k++)
            EXPECT_NEAR(got[i].v[k], want[i].v[k], 2e-4 + 2e-6 * std::fabs(want[i].v[k]))
                << label << " call " << i << " value " << k << "\n got: " << show(got)
                << "\nwant: " << show(want);
    }
}

// The values a step sets into the named uniform of a program: each glUniform
// call is matched to the location the step looked up by that name on the
// program in use.
std::vector<std::vector<double>> uniform_values(const std::string &label, unsigned prg,
                                                const std::string &name)
{
    // Maps program and location to the name looked up. The program belongs in the key because
    // locations are numbered separately in each program, so two programs can both use location 0
    // for different uniforms.
    std::map<std::pair<unsigned, std::string>, std::string> names;
    std::vector<std::vector<double>> out;
    for (const TraceCall &c : calls(label)) {
        if (c.name == "glGetUniformLocation")
            names[{(unsigned)c.num("program"), c.result}] = c.arg("name");
        // The location is resolved on the program in use at the call, which is the one glUniform
        // writes to. A location the step never looked up gives an empty string here, which cannot
        // equal the name because the trace keeps the quotes around string arguments.
        if (c.name.rfind("glUniform", 0) == 0 && c.program == prg &&
            names[{prg, c.arg("location")}] == "\"" + name + "\"") {
            std::vector<double> v;
            // A scalar uniform yields one value and a two-component one such as shadow_offset
            // yields two. Each call adds its own entry, so setting a uniform twice in a step shows
            // up as two entries in order.
            for (const char *k : {"v0", "v1"})
                if (!c.arg(k).empty()) v.push_back(c.num(k));
            out.push_back(v);
        }
    }
    return out;
}

// The programs in use at each draw of the step, in order, by draw mode.
std::vector<unsigned> draw_programs(const std::string &label, const std::string &mode)
{
    // Only glDrawElements is counted, and the mode is compared as the text in the trace, such as
    // "GL_QUADS".
    std::vector<unsigned> out;
    for (const TraceCall &c : calls(label))
        if (c.name == "glDrawElements" && c.arg("mode") == mode) out.push_back(c.program);
    return out;
}

// Matched as prefixes of step labels. "logo" and "greetings" begin with none of these names, so
// the rule tests at the end pass over them.
const char *routines_of_steps[] = {"stage_1", "stage_2", "stage_3", "stage_4", "stage_5",
                                   "stage_6", "drawBalloon", "monster_from_cave",
                                   "monster_in_forest", "shadow_case", "monster_viewpoint",
                                   "dramatic_event"};

// ---- the program each routine leaves ---------------------------------------

TEST_F(Scenes, EachRoutineLeavesItsProgramAfterItsFirstAndLaterFrames)
{
    // The values are the names the driver prints, where "0" means that no program is in use.
    const std::map<std::string, std::string> left = {
        {"stage_1", "0"},           {"stage_2", "0"},
        {"stage_3", "default_prg"}, {"stage_4", "default_prg"},
        {"stage_5", "default_prg"}, {"stage_6", "default_prg"},
        {"drawBalloon", "wind_prg"}, {"monster_from_cave", "cave_prg"},
        {"monster_in_forest", "0"}, {"shadow_case", "0"},
        {"monster_viewpoint", "0"}, {"dramatic_event", "0"},
    };
    // Tries each routine with each suffix and skips the combinations that have no step, such as
    // "stage_2 first". The search through steps comes before readback() because index_of() would
    // report a missing label as a failure.
    for (const auto &[routine, prg] : left)
        for (const char *which : {" first", " later", " second"}) {
            std::string label = routine + which;
            bool exists = false;
            for (const Step &s : steps) exists = exists || label == s.label;
            if (!exists) continue;
            EXPECT_EQ(readback(label, "program"), prg) << label;
            EXPECT_EQ(readback(label, "unit"), "0") << label << ": texture unit 0 active";
        }
}

TEST_F(Scenes, FixedPipelineDrawsEverythingUntilStage3)
{
    for (const char *label : {"stage_1 first", "stage_1 later", "stage_2 later"}) {
        std::vector<unsigned> tri = draw_programs(label, "GL_TRIANGLES");
        std::vector<unsigned> quads = draw_programs(label, "GL_QUADS");
        for (unsigned p : tri) EXPECT_EQ(p, 0u) << label;
        for (unsigned p : quads) EXPECT_EQ(p, 0u) << label;
    }
}

// The single quad draw is the sky. On the first frame it still runs under program 0, inherited
// from stage_2, while the triangles and points already use default_prg. That program stays in use
// after the frame, so the next sky is drawn through it. The two steps, at 45.01 and 45.03, must
// therefore stay neighbours in the table.
TEST_F(Scenes, Stage3DrawsItsSkyFixedOnTheFirstFrameAndThroughDefaultOnTheSecond)
{
    std::vector<unsigned> first = draw_programs("stage_3 first", "GL_QUADS");
    std::vector<unsigned> second = draw_programs("stage_3 second", "GL_QUADS");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], 0u);
    EXPECT_EQ(second[0], program("default_prg"));
    // Forest, balloon and jets draw through default_prg on both frames.
    for (const char *label : {"stage_3 first", "stage_3 second"}) {
        for (unsigned p : draw_programs(label, "GL_TRIANGLES")) EXPECT_EQ(p, program("default_prg"));
        std::vector<unsigned> points = draw_programs(label, "GL_POINTS");
        EXPECT_EQ(points.size(), 2u) << label << ": the two jets";
        for (unsigned p : points) EXPECT_EQ(p, program("default_prg"));
        EXPECT_EQ(uniform_values(label, program("default_prg"), "texture"),
                  (std::vector<std::vector<double>>{{0}}));
    }
}

// The sky is the same picture through the fixed pipeline and through
// default_prg: the switch on stage_3's second frame must not show.
TEST_F(Scenes, Stage3SkyLooksTheSameThroughTheProgram)
{
    // Compares the driver's average of the top left corner for the two frames. The check on the
    // sum comes first because two black corners would also agree with each other. The allowed
    // difference is half a level out of 255 in each channel.
    double a[3], b[3];
    ASSERT_EQ(sscanf(readback("stage_3 first", "corner").c_str(), "%lf,%lf,%lf", &a[0], &a[1], &a[2]), 3);
    ASSERT_EQ(sscanf(readback("stage_3 second", "corner").c_str(), "%lf,%lf,%lf", &b[0], &b[1], &b[2]), 3);
    EXPECT_GT(a[0] + a[1] + a[2], 60) << "no sky in the corner";
    for (int c = 0; c < 3; c++) EXPECT_NEAR(a[c], b[c], 0.5) << "channel " << c;
}

TEST_F(Scenes, LaterFlightScenesDrawThroughTheProgramStage3Left)
{
    // Two checks together show that the program is inherited: the step makes no glUseProgram call,
    // and yet its draws run under default_prg. This depends on the stage_3 steps coming earlier in
    // the same run.
    for (const char *label : {"stage_4 first", "stage_5 first", "stage_6 later"}) {
        for (const TraceCall &c : calls(label)) EXPECT_NE(c.name, "glUseProgram") << label;
        for (const char *mode : {"GL_TRIANGLES", "GL_QUADS", "GL_POINTS"})
            for (unsigned p : draw_programs(label, mode))
                EXPECT_EQ(p, program("default_prg")) << label << " " << mode;
    }
}

// ---- the edge cases of the choreography ------------------------------------

std::vector<Transform> flight_balloon(double x, double z = 1)
{
    // The balloon's own placement, shared by stages 1, 2 and 6: only the position varies, while
    // the three rotations are fixed. Stage 3 turns it by 113 degrees instead of 108 and so spells
    // out its own list.
    return {{'T', {x, 0, z}}, {'R', {108, 0, 1, 0}}, {'R', {-12, 0, 0, 1}}, {'R', {5, 1, 0, 0}}};
}

// Joins expected sequences in the order the routine issues them. The left side is taken by value,
// so shared pieces such as forest1 can be reused unchanged.
std::vector<Transform> operator+(std::vector<Transform> a, const std::vector<Transform> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Scenes, BalloonXAtTheBoundsOfStages1To3)
{
    // The forest is placed the same way at both bounds of a stage; only the balloon's x moves, by
    // 2 units a second. Stage 1 goes from 7 to 23 in 8 seconds and stage 2 from 35.54 to 43.54 in
    // 4.
    const std::vector<Transform> forest1 = {{'T', {-20, 0, -40}}, {'R', {53, 1, 0, 0}},
                                            {'R', {351, 0, 1, 0}}};
    const std::vector<Transform> forest2 = {{'T', {-20, 0, -40}}, {'R', {0, 1, 0, 0}},
                                            {'R', {299, 0, 1, 0}}};
    expect_transforms("stage_1 d=0", forest1 + flight_balloon(7));
    expect_transforms("stage_1 d=8", forest1 + flight_balloon(23));
    expect_transforms("stage_2 d=0", forest2 + flight_balloon(35.54));
    expect_transforms("stage_2 d=4", forest2 + flight_balloon(43.54));
    // Here x is 11.9 + 2d. The frame at 45.01 has d = 0.01, which gives the 11.92 expected for
    // "stage_3 first", and d = 6 gives 23.9.
    auto stage3 = [](double x) {
        return std::vector<Transform>{{'T', {0, 0, 10}},       {'R', {0, 1, 0, 0}},
                                      {'R', {94, 0, 1, 0}},    {'T', {x, 0, 1}},
                                      {'R', {113, 0, 1, 0}},   {'R', {-12, 0, 0, 1}},
                                      {'R', {5, 1, 0, 0}}};
    };
    expect_transforms("stage_3 d=0", stage3(11.9));
    expect_transforms("stage_3 d=6", stage3(23.9));
    expect_transforms("stage_3 first", stage3(11.9 + 0.02));
}

TEST_F(Scenes, Stage4ForestZRunsFrom30To95)
{
    // Only the first translation depends on time, as z = 30 + 5d, so 13 seconds bring it to 95.
    auto stage4 = [](double z) {
        return std::vector<Transform>{{'T', {0, 0, z}},         {'R', {-2, 1, 0, 0}},
                                      {'R', {-267, 0, 1, 0}},   {'T', {0, 0, -2}},
                                      {'R', {-137, 0, 1, 0}},   {'R', {11, 1, 0, 0}},
                                      {'R', {-6, 0, 0, 1}}};
    };
    expect_transforms("stage_4 d=0", stage4(30));
    expect_transforms("stage_4 d=13", stage4(95));
}

TEST_F(Scenes, Stage5DragonAndSkyTurnTogetherWithNoZeroAxisRotation)
{
    // Both turns come from one angle c = 105 - 5d, and the second is held 90 degrees behind the
    // first. At d = 0 they are 105 and 15, at d = 5 they are 80 and -10. Changing the speed of one
    // alone would break the pair.
    auto stage5 = [](double c) {
        return std::vector<Transform>{{'T', {0, -10, -21}}, {'R', {c, 0, 1, 0}},
                                      {'T', {0, 0, 100}},   {'R', {c - 90, 0, 1, 0}}};
    };
    expect_transforms("stage_5 d=0", stage5(105));
    expect_transforms("stage_5 d=5", stage5(80));
    for (const char *label : {"stage_5 first", "stage_5 later", "stage_5 d=0"})
        for (const Transform &t : transforms(calls(label)))
            if (t.kind == 'R') {
                // v[0] is the angle and the other three are the axis. glRotatef normalises the
                // axis, and an axis of length zero has no direction to turn about.
                EXPECT_FALSE(t.v[1] == 0 && t.v[2] == 0 && t.v[3] == 0) << label;
            }
}

TEST_F(Scenes, Stage6BalloonPassesTheDragonWhileTheViewTurns)
{
    // Three groups in call order: the turn of the view, the balloon at x = -30 and z = -59, then
    // the last translation and rotation that place the dragon.
    expect_transforms("stage_6 d=0", std::vector<Transform>{{'T', {0, 0, 18}},
                                                            {'R', {-20, 0, 1, 0}},
                                                            {'R', {8, 1, 0, 0}}} +
                                         flight_balloon(-30, -59) +
                                         std::vector<Transform>{{'T', {0, -22, -39}},
                                                                {'R', {-80, 0, 1, 0}}});
    EXPECT_EQ(draw_programs("stage_6 d=0", "GL_POINTS").size(), 2u);
}

TEST_F(Scenes, WindPercentageAt73_5And83_02)
{
    unsigned wind = program("wind_prg");
    EXPECT_EQ(uniform_values("drawBalloon 73.5", wind, "percentage").size(), 1u);
    // The value is (now - 83.02) / 15.98. At 73.5 that is -9.52 / 15.98, about -0.596. It passes
    // zero at 83.02, which the next check compares without tolerance, and would reach 1 at 99,
    // where the cave scene begins.
    EXPECT_NEAR(uniform_values("drawBalloon 73.5", wind, "percentage")[0][0], -9.52 / 15.98, 1e-5);
    EXPECT_EQ(uniform_values("drawBalloon 83.02", wind, "percentage"),
              (std::vector<std::vector<double>>{{0}}));
    EXPECT_NEAR(uniform_values("drawBalloon first", wind, "percentage")[0][0], -9.99 / 15.98, 1e-4);
    EXPECT_EQ(uniform_values("drawBalloon later", wind, "texture"),
              (std::vector<std::vector<double>>{{0}}));
    EXPECT_EQ(draw_programs("drawBalloon later", "GL_QUADS"), std::vector<unsigned>{wind});
}

TEST_F(Scenes, MonsterComesOutOfTheCaveAndTheCaveLeavesTimeZero)
{
    // The whole cave moves along z by d / 0.8 - 10.8 while the other values stay fixed. In the
    // later frame d = 6.98, so z = 8.725 - 10.8 = -2.075.
    auto cave = [](double z) {
        return std::vector<Transform>{{'T', {-0.3, 0, z}},    {'R', {-7, 1, 0, 0}},
                                      {'R', {-133, 0, 1, 0}}, {'R', {-4, 0, 0, 1}},
                                      {'T', {-0.8, -1, -9}}};
    };
    expect_transforms("monster_from_cave d=0", cave(-10.8));
    expect_transforms("monster_from_cave later", cave(6.98 / 0.8 - 10.8));
    unsigned prg = program("cave_prg");
    std::vector<std::vector<double>> time = uniform_values("monster_from_cave later", prg, "time");
    // The routine sets time twice in a frame: first 5 times the demo time, here 529.9, then 0
    // again. Uniform values persist in the program object, so without the second call later users
    // of cave_prg would inherit the last value. The readback after "greetings" confirms that the
    // zero survives the scenes in between.
    ASSERT_EQ(time.size(), 2u);
    EXPECT_NEAR(time[0][0], 5 * 105.98, 1e-3);
    EXPECT_EQ(time[1][0], 0);
    for (const char *label : {"monster_from_cave first", "monster_from_cave later", "greetings"})
        EXPECT_EQ(readback(label, "cave_time"), "0") << label;
}

TEST_F(Scenes, MonsterInForestSwitchesAtExactly121)
{
    // Two motions meet at d = 15. Up to there the balloon's x is 10 - 1.5d and the monster's z
    // stays at -1.9; from there x is held at -12.5 and z becomes -1.5(d - 15) - 1.9. The balloon
    // does not jump, since 10 - 22.5 = -12.5. At 120.99 it is still at -12.485, far enough from
    // -12.5 for the tolerance to tell the two apart.
    auto forest = [](double balloon_x, double monster_z) {
        return std::vector<Transform>{
            {'T', {-4.8, -6.2, -6.5}}, {'R', {-53, 1, 0, 0}},   {'T', {4.7, -3.7, -6.5}},
            {'R', {-62, 1, 0, 0}},     {'R', {36, 0, 1, 0}},    {'T', {1.2, -10, -12.6}},
            {'R', {-67, 1, 0.6, 0}},   {'T', {0.2, -0.5, monster_z}}, {'R', {52, 0, 1, 0}},
            {'R', {8, 1, 0, 0}},       {'R', {2, 0, 0, 1}},     {'T', {balloon_x, 3.8, -14}},
            {'R', {-24, 1, 0, 0}},     {'R', {-70, 0, 1, 0}}};
    };
    expect_transforms("monster_in_forest 121", forest(-12.5, -1.9));
    expect_transforms("monster_in_forest 120.99", forest(10 - 1.5 * 14.99, -1.9));
    expect_transforms("monster_in_forest later", forest(-12.5, -1.5 * 4.98 - 1.9));
    // The monster sways through move_prg, the rest draws through default_prg.
    std::vector<unsigned> tri = draw_programs("monster_in_forest 121", "GL_TRIANGLES");
    std::set<unsigned> used(tri.begin(), tri.end());
    EXPECT_TRUE(used.count(program("move_prg"))) << "the monster through move_prg";
    EXPECT_EQ(draw_programs("monster_in_forest 121", "GL_QUADS"),
              std::vector<unsigned>{program("default_prg")});
}

TEST_F(Scenes, ShadowStartsAtItsOffsetAndLeavesTheForestOnUnit1)
{
    unsigned prg = program("shadow_prg");
    // Both components grow by d / 60 from their starting offsets. At d = 12.98 that adds about
    // 0.2163, giving roughly 0.026 and -0.714.
    std::vector<std::vector<double>> offset = uniform_values("shadow_case d=0", prg, "shadow_offset");
    ASSERT_EQ(offset.size(), 1u);
    EXPECT_NEAR(offset[0][0], -0.19, 1e-6);
    EXPECT_NEAR(offset[0][1], -0.93, 1e-6);
    offset = uniform_values("shadow_case later", prg, "shadow_offset");
    ASSERT_EQ(offset.size(), 1u);
    EXPECT_NEAR(offset[0][0], 12.98 / 60 - 0.19, 1e-4);
    EXPECT_NEAR(offset[0][1], 12.98 / 60 - 0.93, 1e-4);
    // The samplers hold texture unit numbers, not texture ids: the shadow is read from unit 0 and
    // the forest from unit 1.
    EXPECT_EQ(uniform_values("shadow_case later", prg, "shadow"), (std::vector<std::vector<double>>{{0}}));
    EXPECT_EQ(uniform_values("shadow_case later", prg, "forest"), (std::vector<std::vector<double>>{{1}}));
    expect_transforms("shadow_case d=0", {{'T', {-72, -1.1, -160}}, {'R', {-38, 0, 1, 0}}});
    // The forest through the shadow program, the sky after it in the fixed pipeline.
    EXPECT_EQ(draw_programs("shadow_case later", "GL_QUADS"), std::vector<unsigned>{0});
    // Texture bindings outlast the routine that made them, so the forest must still be on unit 1
    // in the scenes that follow, up to the last frame of dramatic_event.
    for (const char *label : {"shadow_case first", "shadow_case later", "monster_viewpoint first",
                              "dramatic_event later"})
        EXPECT_EQ(readback(label, "unit1"), "foresttex") << label;
}

TEST_F(Scenes, ViewpointMonsterHasNoSwayAtItsStart)
{
    // z is 10d - 246 and the sway is sin(d) / 10, added to the x of the second translation. At d =
    // 12.98 this gives z = -116.2 and a sway of about 0.040. At d = 0 the sine is zero and x is
    // exactly 0.3.
    auto viewpoint = [](double z, double sway) {
        return std::vector<Transform>{
            {'T', {32, 2, z}},       {'R', {4, 1, 0, 0}},    {'T', {0.3 + sway, -0.8, -1.4}},
            {'R', {52, 0, 1, 0}},    {'R', {8, 1, 0, 0}},    {'R', {2, 0, 0, 1}},
            {'T', {0.3, 0, -8.2}},   {'R', {-3, 1, 0, 0}},   {'R', {201, 0, 1, 0}},
            {'R', {-15, 0, 0, 1}}};
    };
    expect_transforms("monster_viewpoint d=0", viewpoint(-246, 0));
    expect_transforms("monster_viewpoint later", viewpoint(10 * 12.98 - 246, std::sin(12.98) / 10));
    // The forest draws under program 0, left by the shadow scene.
    std::vector<unsigned> tri = draw_programs("monster_viewpoint first", "GL_TRIANGLES");
    // The first triangle draw is the forest; the monster comes later under its own program, so
    // only the first entry is compared with 0.
    ASSERT_FALSE(tri.empty());
    EXPECT_EQ(tri[0], 0u);
}

TEST_F(Scenes, DramaticEventMonsterStopsAndTheRadiiGrow)
{
    unsigned prg = program("fbreak_prg");
    struct Case {
        const char *label;
        double x, r1, r2;
    };
    // x is 4 - 4d until it reaches 0.9 at d = 0.775, then stays there. From then on the radii
    // follow 0.2d - 0.176 and 0.1d - 0.1: at d = 0.8 they are -0.016 and -0.02, at d = 13.5 they
    // are 2.524 and 1.25. They start slightly negative and jump there from 0, so the radii reveal
    // which side of the switch a frame is on.
    const Case cases[] = {
        {"dramatic_event d=0", 4, 0, 0},
        {"dramatic_event d=0.775", 0.90002, 0, 0},   // d = 0.774994 as floats: x stays above 0.9, radii 0
        {"dramatic_event sliding", 2, 0, 0},
        {"dramatic_event break", 0.9, -0.016, -0.02},
        {"dramatic_event d=13.5", 0.9, 2.524, 1.25},
    };
    for (const Case &c : cases) {
        std::vector<Transform> ts = transforms(calls(c.label));
        // The count is fixed first because the next check picks the sliding translation by its
        // position, as the second recorded transform.
        ASSERT_EQ(ts.size(), 5u) << c.label;
        EXPECT_NEAR(ts[1].v[0], c.x, 2e-5) << c.label;
        std::vector<std::vector<double>> r1 = uniform_values(c.label, prg, "radius1");
        std::vector<std::vector<double>> r2 = uniform_values(c.label, prg, "radius2");
        ASSERT_EQ(r1.size(), 1u) << c.label;
        ASSERT_EQ(r2.size(), 1u) << c.label;
        EXPECT_NEAR(r1[0][0], c.r1, 1e-5) << c.label;
        EXPECT_NEAR(r2[0][0], c.r2, 1e-5) << c.label;
    }
}

TEST_F(Scenes, DramaticEventCopiesEachFrameIntoAReadableTextureZero)
{
    for (const char *label : {"dramatic_event first", "dramatic_event sliding",
                              "dramatic_event break", "dramatic_event later"}) {
        const std::vector<TraceCall> &cs = calls(label);
        int copies = 0;
        // For every copy, the inner loop replays the calls before it and keeps the last value of
        // each setting. The unit starts out empty, so the step has to select GL_TEXTURE0 itself
        // rather than rely on what an earlier step left active.
        for (size_t i = 0; i < cs.size(); i++) {
            if (cs[i].name != "glCopyTexImage2D") continue;
            copies++;
            EXPECT_EQ(cs[i].arg("internalformat"), "GL_RGB") << label;
            EXPECT_EQ(cs[i].num("width"), 1024) << label;
            EXPECT_EQ(cs[i].num("height"), 768) << label;
            // Bound and filtered before the copy: texture 0 on unit 0, no mipmaps
            // wanted, read texel for texel both ways.
            bool bound = false;
            std::string unit, min_filter, mag_filter;
            for (size_t j = 0; j < i; j++) {
                if (cs[j].name == "glActiveTexture") unit = cs[j].arg("texture");
                // Overwritten by each bind, so a different texture bound between texture 0 and the
                // copy turns this back to false.
                if (cs[j].name == "glBindTexture") bound = cs[j].num("texture") == 0 && unit == "GL_TEXTURE0";
                if (cs[j].name == "glTexParameteri" && cs[j].arg("pname") == "GL_TEXTURE_MIN_FILTER")
                    min_filter = cs[j].arg("param");
                if (cs[j].name == "glTexParameteri" && cs[j].arg("pname") == "GL_TEXTURE_MAG_FILTER")
                    mag_filter = cs[j].arg("param");
            }
            EXPECT_TRUE(bound) << label;
            // GL's default minifying filter wants mipmaps, and a texture without them is
            // incomplete and samples as black. The copy fills only one level, so this setting is
            // what makes it readable.
            EXPECT_EQ(min_filter, "GL_NEAREST") << label;
            EXPECT_EQ(mag_filter, "GL_NEAREST") << label;
        }
        EXPECT_EQ(copies, 1) << label;
        // The last quad of the frame must be the copy drawn back through fbreak_prg; other quads,
        // such as the sky, may come before it.
        EXPECT_EQ(draw_programs(label, "GL_QUADS").back(), program("fbreak_prg")) << label;
    }
    // Before the break the broken copy is the frame itself: never black.
    std::string mean = readback("dramatic_event sliding", "mean");
    double r = 0, g = 0, b = 0;
    ASSERT_EQ(sscanf(mean.c_str(), "%lf,%lf,%lf", &r, &g, &b), 3) << mean;
    EXPECT_GT(r + g + b, 60) << "the copy reads black: " << mean;
}

// ---- rules every routine keeps ---------------------------------------------

TEST_F(Scenes, LocationsAreLookedUpByNameInTheFrameThatUsesThem)
{
    for (size_t i = 0; i < sizeof steps / sizeof *steps; i++) {
        std::string label = steps[i].label;
        bool mine = false;
        for (const char *r : routines_of_steps) mine = mine || label.rfind(r, 0) == 0;
        if (!mine) continue;
        // Fresh for each step, so a location looked up in an earlier frame does not count. Entries
        // pair a program with a location, because the same number on another program is a
        // different input.
        std::set<std::pair<unsigned, std::string>> uniforms, attributes;
        for (const TraceCall &c : calls(label)) {
            if (c.name == "glGetUniformLocation")
                uniforms.insert({(unsigned)c.num("program"), c.result});
            if (c.name == "glGetAttribLocation")
                attributes.insert({(unsigned)c.num("program"), c.result});
            if (c.name.rfind("glUniform", 0) == 0) {
                EXPECT_TRUE(uniforms.count({c.program, c.arg("location")}))
                    << label << ": " << c.name << " at " << c.arg("location")
                    << " not looked up on program " << c.program;
            }
            if (c.name == "glVertexAttribPointer" || c.name == "glEnableVertexAttribArray") {
                EXPECT_TRUE(attributes.count({c.program, c.arg("index")}))
                    << label << ": " << c.name << " not looked up";
            }
        }
    }
}

// A shader that misspells or drops one of its inputs shows here as -1.
TEST_F(Scenes, EveryInputTheScenesSetExistsInItsProgram)
{
    // Collects each pair of program and input name once over all the steps. The total checked at
    // the end is 14, so a scene that gains or loses an input has to update the sum there as well.
    std::set<std::string> seen;
    for (size_t i = 0; i < sizeof steps / sizeof *steps; i++) {
        std::string label = steps[i].label;
        bool mine = false;
        for (const char *r : routines_of_steps) mine = mine || label.rfind(r, 0) == 0;
        if (!mine) continue;
        for (const TraceCall &c : calls(label))
            if (c.name == "glGetUniformLocation" || c.name == "glGetAttribLocation") {
                EXPECT_NE(c.result, "-1") << label << ": " << c.arg("name") << " on program "
                                          << c.arg("program");
                seen.insert(c.arg("program") + " " + c.arg("name"));
            }
    }
    // default, cave (texture, time, movements), move (time, movements), shadow (3),
    // fbreak (3), wind (2).
    EXPECT_EQ(seen.size(), 1u + 3u + 2u + 3u + 3u + 2u);
}

TEST_F(Scenes, MovementsFeedOnlyTheMonsterDraws)
{
    for (const char *label : {"monster_from_cave later", "monster_in_forest later",
                              "monster_viewpoint later"}) {
        std::string location;
        // Follows the enable and disable calls, so each draw is counted by whether the attribute
        // array was on at that moment. An array left on would also feed the draws after the
        // monster and fail the count of exactly one.
        bool enabled = false;
        int monster_draws = 0, other_draws = 0;
        for (const TraceCall &c : calls(label)) {
            if (c.name == "glGetAttribLocation" && c.arg("name") == "\"movements\"") {
                location = c.result;
                EXPECT_GE(c.num("program"), 1) << label;
                EXPECT_NE(location, "-1") << label << ": the program has no \"movements\"";
            }
            if (c.name == "glEnableVertexAttribArray") enabled = true;
            if (c.name == "glDisableVertexAttribArray") enabled = false;
            if (c.name == "glVertexAttribPointer") {
                EXPECT_EQ(c.arg("index"), location);
                EXPECT_EQ(c.arg("size"), "1");
                EXPECT_EQ(c.arg("type"), "GL_FLOAT");
                EXPECT_EQ(c.arg("normalized"), "GL_FALSE");
                // A stride of 0 means tightly packed: one float per vertex, directly after
                // another.
                EXPECT_EQ(c.arg("stride"), "0");
            }
            if (c.name == "glDrawElements") (enabled ? monster_draws : other_draws)++;
        }
        EXPECT_EQ(monster_draws, 1) << label << ": only the monster reads the weights";
        EXPECT_FALSE(enabled) << label << ": the array is left disabled";
        EXPECT_GT(other_draws, 0) << label;
    }
}

TEST_F(Scenes, MatrixPushesAndPopsBalance)
{
    for (size_t i = 0; i < sizeof steps / sizeof *steps; i++) {
        std::string label = steps[i].label;
        bool mine = false;
        for (const char *r : routines_of_steps) mine = mine || label.rfind(r, 0) == 0;
        if (!mine) continue;
        // The final depth alone is not enough: a pop followed by a push also ends at 0. The lowest
        // depth would then be -1, showing that the routine popped a matrix it had not pushed.
        int depth = 0, lowest = 0;
        for (const TraceCall &c : traced().steps[i]) {
            if (c.name == "glPushMatrix") depth++;
            if (c.name == "glPopMatrix") lowest = std::min(lowest, --depth);
            // One counter is enough only while all pushes and pops act on the same matrix stack,
            // so the routines must not switch the matrix mode.
            EXPECT_NE(c.name, "glMatrixMode") << steps[i].label;
        }
        EXPECT_EQ(depth, 0) << steps[i].label;
        EXPECT_EQ(lowest, 0) << steps[i].label;
    }
}

}  // namespace
