// The timeline's windows and the arguments each scene gets, with the scene
// routines replaced by recorders (the timeline alone is under test here).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame_clock.h"
#include "frame_window.h"
#include "nimbora.h"

namespace {

// One call of a scene, its arguments as they arrived (the type is kept by
// recording doubles and floats apart).
struct Call {
    // The name is the recorder's own literal, so it tells which function was reached.
    std::string scene;
    std::vector<double> doubles;
    std::vector<float> floats;
};
// Shared by all the recorders and emptied by frame_at before each frame.
std::vector<Call> calls;

// Leaves floats empty, as record_f leaves doubles empty; comparing both lists therefore also
// checks which kind of argument the scene takes.
void record_d(const char *scene, double a, double b) { calls.push_back({scene, {a, b}, {}}); }
void record_f(const char *scene, std::vector<float> f) { calls.push_back({scene, {}, f}); }

}  // namespace

// These take the place of the real scene routines at link time, so they stand outside the unnamed
// namespace and their signatures have to match the declarations the timeline calls through.
void drawlogo(double a, double b) { record_d("drawlogo", a, b); }
void stage_1(double a, double b) { record_d("stage_1", a, b); }
void stage_2(double a, double b) { record_d("stage_2", a, b); }
void stage_3(double a, double b) { record_d("stage_3", a, b); }
void stage_4(double a, double b) { record_d("stage_4", a, b); }
void stage_5(double a, double b) { record_d("stage_5", a, b); }
void stage_6(double a, double b) { record_d("stage_6", a, b); }
void drawBalloon(float a, float b) { record_f("drawBalloon", {a, b}); }
void monster_from_cave(float a, float b) { record_f("monster_from_cave", {a, b}); }
void monster_in_forest(float a, float b) { record_f("monster_in_forest", {a, b}); }
void shadow_case(float a, float b) { record_f("shadow_case", {a, b}); }
void monster_viewpoint(float a, float b) { record_f("monster_viewpoint", {a, b}); }
void dramatic_event(float a, float b) { record_f("dramatic_event", {a, b}); }
// A scene without arguments still leaves a Call with two empty lists, so a missing call can be
// told from one that passes nothing.
void greetings() { record_f("greetings", {}); }
void balloon_escape(float a, float b) { record_f("balloon_escape", {a, b}); }
void chase_front(float a, float b) { record_f("chase_front", {a, b}); }
void sideview(float a, float b) { record_f("sideview", {a, b}); }
void see_the_teleport(float a, float b) { record_f("see_the_teleport", {a, b}); }
void go_to_the_teleport(float a, float b) { record_f("go_to_the_teleport", {a, b}); }
void explode_balloon(float a, float b) { record_f("explode_balloon", {a, b}); }
void unlimited_picture_zoom(float a, float b) { record_f("unlimited_picture_zoom", {a, b}); }
void velk(float x) { record_f("velk", {x}); }
void dornic(float x) { record_f("dornic", {x}); }
void ulvaro(float x) { record_f("ulvaro", {x}); }
void orvalis() { record_f("orvalis", {}); }
void lumetto(float x) { record_f("lumetto", {x}); }

namespace {

// The time has to be held before drawing, since draw_nimbora takes no time of its own. The calls
// are returned as a copy, which the next frame's clear does not touch.
std::vector<Call> frame_at(double t)
{
    calls.clear();
    holdTime(t);
    draw_nimbora();
    return calls;
}

class Timeline : public ::testing::Test {
protected:
    // The timeline still issues GL calls with the scenes replaced, so a context must exist before
    // the first frame. The size is the one AFrameOnABoundIsOnlyCleared reads back.
    static void SetUpTestSuite() { ASSERT_TRUE(openFrameWindow(64, 48)); }
    static void TearDownTestSuite() { closeFrameWindow(); }
};

TEST_F(Timeline, ATimeOnABoundDrawsNoScene)
{
    // The 25 inner bounds between the 26 rows. At 33, for example, neither drawlogo nor stage_1
    // may run, so a window must exclude both its start and its end.
    const double bounds[] = {33, 41, 45, 51, 64, 69, 73.02, 99, 106, 126, 139, 152, 165.5,
                             192, 195, 197.6, 210, 231, 245, 272, 301, 308, 315, 324, 338};
    for (double t : bounds)
        EXPECT_TRUE(frame_at(t).empty()) << "t = " << t;
}

TEST_F(Timeline, EachWindowCallsItsSceneOnceWithItsArguments)
{
    struct Case {
        double t;
        const char *scene;
        std::vector<double> doubles;
        std::vector<float> floats;
    };
    // Many scenes get their window's start and the current time. drawBalloon gets the time less
    // 83.02, negative early on, and 15.98, which is its end 99 less 83.02. velk, dornic, ulvaro
    // and lumetto get the seconds since their start: at 400 lumetto gets 400 - 338 = 62.
    const Case cases[] = {
        {-2.5, "drawlogo", {0, -2.5}, {}},  // the clock stepped back before the start
        {0.5, "drawlogo", {0, 0.5}, {}},
        {32.999, "drawlogo", {0, 32.999}, {}},
        {33.001, "stage_1", {33, 33.001}, {}},
        {41.7, "stage_2", {41, 41.7}, {}},
        {45.2, "stage_3", {45, 45.2}, {}},
        {63.9, "stage_4", {51, 63.9}, {}},
        {64.1, "stage_5", {64, 64.1}, {}},
        {73.01, "stage_6", {69, 73.01}, {}},
        // t - c in double, then narrowed: (float)(73.5 - 83.02) != 73.5f - 83.02f.
        {73.5, "drawBalloon", {}, {(float)(73.5 - 83.02), 15.98f}},
        {98.3, "drawBalloon", {}, {(float)(98.3 - 83.02), 15.98f}},
        {100.3, "monster_from_cave", {}, {99.0f, (float)100.3}},
        {125.9, "monster_in_forest", {}, {106.0f, (float)125.9}},
        {126.4, "shadow_case", {}, {126.0f, (float)126.4}},
        {150, "monster_viewpoint", {}, {139.0f, 150.0f}},
        {165.4, "dramatic_event", {}, {152.0f, (float)165.4}},
        {165.6, "greetings", {}, {}},
        {193, "balloon_escape", {}, {192.0f, 193.0f}},
        {197.5, "chase_front", {}, {195.0f, (float)197.5}},
        {197.7, "sideview", {}, {197.6f, (float)197.7}},
        {220, "see_the_teleport", {}, {210.0f, 220.0f}},
        {244.9, "go_to_the_teleport", {}, {231.0f, (float)244.9}},
        {260, "explode_balloon", {}, {245.0f, 260.0f}},
        {300.9, "unlimited_picture_zoom", {}, {272.0f, (float)300.9}},
        {302.5, "velk", {}, {1.5f}},
        {303.3, "velk", {}, {(float)(303.3 - 301)}},
        {310.7, "dornic", {}, {(float)(310.7 - 308)}},
        {320.1, "ulvaro", {}, {(float)(320.1 - 315)}},
        {337.9, "orvalis", {}, {}},
        {400, "lumetto", {}, {62.0f}},
        {345.67, "lumetto", {}, {(float)(345.67 - 338)}},
    };
    for (const Case &c : cases) {
        std::vector<Call> got = frame_at(c.t);
        // Stops here on an empty list, which got[0] below could not survive; a count of 2 would
        // mean overlapping windows.
        ASSERT_EQ(got.size(), 1u) << "t = " << c.t;
        EXPECT_EQ(got[0].scene, c.scene) << "t = " << c.t;
        // Compared exactly, without a tolerance, because a difference in the last bit is what
        // shows a wrong type or order of rounding.
        EXPECT_EQ(got[0].doubles, c.doubles) << "t = " << c.t;
        EXPECT_EQ(got[0].floats, c.floats) << "t = " << c.t;
    }
    // The narrowing happens after the subtraction, not before.
    EXPECT_NE((float)(73.5 - 83.02), 73.5f - 83.02f);
    // Keeps the sample times meaningful: if both ways of rounding agreed at 73.5 and 303.3, the
    // cases above could not tell them apart.
    EXPECT_NE((float)(303.3 - 301), (float)303.3 - 301.0f);
}

TEST_F(Timeline, TableRowsAbutInOrder)
{
    // The open ends give a scene to times before 0 and to times however late, such as -2.5 and 400
    // above.
    EXPECT_TRUE(std::isinf(timeline_rows[0].start));
    EXPECT_TRUE(std::isinf(timeline_rows[TIMELINE_ROWS - 1].end));
    // Exact equality rules out both a gap and an overlap, so two neighbouring rows share a single
    // instant.
    for (int row = 1; row < TIMELINE_ROWS; row++)
        EXPECT_EQ(timeline_rows[row].start, timeline_rows[row - 1].end) << "row " << row + 1;
}

// Fills the function slot of the tables below, where only the names and their order matter.
void draw_nothing(const TimelineRow &, double) {}

// A dispatch table that leaves a row out, swaps two or has one too many is
// refused with one line naming the first row that differs; the timeline's
// own table is accepted, silently.
TEST_F(Timeline, TheDispatchTableMustNameTheSheetsRowsInOrder)
{
    std::vector<TimelineScene> sheet;
    for (const TimelineRow &row : timeline_rows)
        sheet.push_back({row.scene, draw_nothing});
    std::vector<TimelineScene> missing = sheet, swapped = sheet, longer = sheet;
    // Index 8 is row 9, monster_from_cave; erasing it moves monster_in_forest up into its place,
    // the first difference to be reported.
    missing.erase(missing.begin() + 8);
    // Both rows 13 and 14 now differ, but only row 13 may be named.
    std::swap(swapped[12], swapped[13]);
    // The sheet ends at row 26, so the extra entry is row 27 and the sheet's side of the message
    // reads "nothing".
    longer.push_back({"epilogue", draw_nothing});
    const struct {
        const char *what;
        std::vector<TimelineScene> table;
        // An empty message also stands for acceptance, see the check on fits below.
        const char *message;
    } cases[] = {
        {"the sheet's own rows", sheet, ""},
        {"a row left out", missing,
         "timeline: row 9 of the cue sheet is monster_from_cave, but the dispatch table in timeline.cpp "
         "has monster_in_forest there\n"},
        {"two rows swapped", swapped,
         "timeline: row 13 of the cue sheet is dramatic_event, but the dispatch table in timeline.cpp "
         "has greetings there\n"},
        {"a row too many", longer,
         "timeline: row 27 of the cue sheet is nothing, but the dispatch table in timeline.cpp "
         "has epilogue there\n"},
    };
    for (const auto &c : cases) {
        testing::internal::CaptureStdout();
        // The result is kept until the capture has ended, so that a failure message from the test
        // itself does not land in the captured text.
        bool fits = timeline_table_fits(c.table.data(), (int)c.table.size());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.what;
        // The first character of an empty message is the terminating zero, so this expects true
        // exactly when nothing is to be printed.
        EXPECT_EQ(fits, !*c.message) << c.what;
    }
    testing::internal::CaptureStdout();
    EXPECT_TRUE(timeline_fits_sheet());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Timeline, AFrameOnABoundIsOnlyCleared)
{
    // The test sets its own clear colour because init_nimbora does not run here. Scaled by 255 it
    // gives 107.1, 127.5 and 140.25, hence the 107, 128 and 140 below with 1 allowed for rounding.
    glClearColor(0.42f, 0.5f, 0.55f, 1);
    glColor3f(1, 0, 0);
    glRectf(-1, -1, 1, 1);  // something for the clear to wipe
    // 99 is the bound between drawBalloon and monster_from_cave.
    frame_at(99);
    uint8_t px[64 * 48 * 4];
    glReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, px);
    for (int i = 0; i < 64 * 48; i++) {
        // ASSERT ends the test at the first wrong pixel instead of reporting up to 3072 of them; a
        // red of 255 would mean the rectangle was still there.
        ASSERT_NEAR(px[4 * i], 107, 1) << "pixel " << i;
        ASSERT_NEAR(px[4 * i + 1], 128, 1) << "pixel " << i;
        ASSERT_NEAR(px[4 * i + 2], 140, 1) << "pixel " << i;
    }
}

}  // namespace
