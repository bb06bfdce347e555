// The frame player on the real GL: rows found by name and by time, the frames
// it plays only to carry state on drawn without pixels (but the screen-copy
// row's), and which steps a frame at a given time takes the place of.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <string>

#include "fixture.h"
#include "frame_clock.h"
#include "frame_player.h"
#include "frame_window.h"
#include "nimbora.h"

namespace {

class Player : public ::testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(openFrameWindow(1024, 768)) << "needs the test bench's display";
        dir = make_fixture_dir();
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        init_nimbora(1024, 768);
        ASSERT_EQ(chdir(here), 0);
    }
    static void TearDownTestSuite()
    {
        free_nimbora();
        closeFrameWindow();
        remove_dir(dir);
    }
};
std::string Player::dir;

TEST_F(Player, FindsEveryRowByItsSceneAndByATimeInside)
{
    for (int row = 0; row < TIMELINE_ROWS; row++) {
        const TimelineRow &r = timeline_rows[row];
        SCOPED_TRACE(r.scene);
        EXPECT_EQ(timeline_row_named(r.scene), row);
        double start = std::isfinite(r.start) ? r.start : r.end - 40;
        double end = std::isfinite(r.end) ? r.end : r.start + 1e6;
        EXPECT_EQ(timeline_row_at((start + end) / 2), row);
        if (std::isfinite(r.start)) {
            EXPECT_EQ(timeline_row_at(r.start), -1) << "a time on a bound is in no row";
        }
    }
    EXPECT_EQ(timeline_row_named("no_such_scene"), -1);
    EXPECT_EQ(timeline_row_named(frame_copy_scene), 12);
}

// A frame clock's time exactly on a bound, which the timeline leaves to no
// row, is drawn just inside the row it begins; the zoom's change of pictures
// likewise, past it in the single precision the zoom compares in. Every
// other time is drawn as asked.
TEST_F(Player, AFrameOnABoundIsDrawnInTheRowItBegins)
{
    for (int row = 1; row < TIMELINE_ROWS; row++) {
        double bound = timeline_rows[row].start;
        SCOPED_TRACE(timeline_rows[row].scene);
        drawPlayedFrame(bound, false);
        EXPECT_GT(qx_frame_time, bound);
        EXPECT_LT(qx_frame_time - bound, 1e-3);
        EXPECT_EQ(timeline_row_at(qx_frame_time), row);
    }
    double eye = cue_mark("eye");
    EXPECT_GT((float)frameTimeOffTheBounds(eye), (float)eye);
    for (double t : {0.0, 16.0, 195.0 - 1 / 60.0, 245.0 + 1 / 60.0, 300.0}) {
        drawPlayedFrame(t, false);
        EXPECT_EQ(qx_frame_time, t);
    }
}

// Whether the frame at t, drawn as played, changed the back buffer's pixels.
bool draws_pixels(double t, bool full)
{
    startPlayer(60);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    drawPlayedFrame(t, full);
    unsigned char px[4];
    glReadBuffer(GL_BACK);
    glReadPixels(512, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "t " << t;
    return !(px[0] == 255 && px[1] == 0 && px[2] == 255);
}

TEST_F(Player, FramesPlayedOnlyForStateDrawNoPixelsButTheScreenCopysDo)
{
    const struct {
        double t;
        bool full, drawn;
    } cases[] = {
        {16, false, false}, {16, true, true},    // the logo
        {200, false, false}, {200, true, true},  // sideview
        {152.5, false, true}, {165, false, true},  // the screen copy, from its start to its end
        {152, false, true}, {165.5, false, false},  // its start is drawn in it, its end in the next
    };
    for (const auto &c : cases) {
        EXPECT_EQ(frameNeedsPixels(c.t), c.drawn && !c.full) << "t " << c.t;
        EXPECT_EQ(draws_pixels(c.t, c.full), c.drawn) << "t " << c.t << (c.full ? " in full" : "");
    }
}

// Each asked time: how many steps the player has played or replaced after
// it, at 60 frames a second from a fresh start.
TEST_F(Player, AFrameTakesThePlaceOfItsStepAndFurtherFramesInItAreExtra)
{
    const struct {
        double t;
        long step_after;
    } asked[] = {
        {0, 1},        // the first step's own frame
        {0.05, 4},     // steps 1 and 2 played, 3 (from 0.05 s) replaced
        {0.06, 4},     // still in step 3: a frame of its own
        {0.1, 7},      // steps 4 and 5 played, 6 (from 0.1 s) replaced
        {1.5, 91},     // on to step 90
    };
    FramePlayer player = startPlayer(60);
    for (const auto &a : asked) {
        playFrameAt(&player, a.t);
        EXPECT_EQ(player.step, a.step_after) << "t " << a.t;
        EXPECT_EQ(qx_frame_time, a.t) << "the frame drawn last is the asked one";
    }
    playStep(&player, false);
    EXPECT_EQ(qx_frame_time, 91 / 60.0);
    EXPECT_EQ(stepTime(player), 92 / 60.0);
}

}  // namespace
