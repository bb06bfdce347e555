// The demo clock under a step of the system's time: the real demo, its time
// of day moved by ten seconds forward or back while the logo plays. The
// picture's time, read back from where the logo stands in each frame, keeps
// to the time that really passed.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_run.h"

namespace {

struct Placed {
    double demo_time, monotonic;
};

std::vector<Placed> logo_frames(const DemoRun &run)
{
    std::vector<Placed> frames;
    for (const std::string &line : log_lines(run)) {
        Placed p;
        if (sscanf(line.c_str(), "logo %lf %lf", &p.demo_time, &p.monotonic) == 2)
            frames.push_back(p);
    }
    return frames;
}

class ClockStep : public testing::TestWithParam<int> {};

TEST_P(ClockStep, ThePictureDoesNotJump)
{
    int step = GetParam();
    DemoRun run = start_demo({{"LD_PRELOAD", std::string(NIMBORA_OBSERVE_LIB) + ":" + NIMBORA_CLOCK_STEP_LIB},
                              {"NIMBORA_CLOCK_STEP", std::to_string(step) + " 2.5"}});
    ASSERT_TRUE(wait_for_lines(run, "step", 1, 30)) << read_file(run.out);
    int before = (int)logo_frames(run).size();
    ASSERT_TRUE(wait_for_lines(run, "logo", before + 30, 20));
    kill(run.pid, SIGTERM);
    EXPECT_EQ(wait_demo(run, 10), 0);

    std::vector<Placed> frames = logo_frames(run);
    ASSERT_GT(frames.size(), 60u);
    // Each frame's demo time less the monotonic time it was drawn at stays
    // put (a frame takes its time a little before the logo is placed); the
    // step would move it by ten seconds.
    double offset = frames[0].demo_time - frames[0].monotonic, worst = 0;
    for (const Placed &p : frames)
        worst = std::fmax(worst, std::fabs(p.demo_time - p.monotonic - offset));
    EXPECT_LT(worst, 0.1) << "the picture jumped with a step of " << step << " s";
    EXPECT_GT(frames.back().demo_time, 2.5);
}

INSTANTIATE_TEST_SUITE_P(Spine, ClockStep, testing::Values(10, -10),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param > 0 ? std::string("Forward") : std::string("Back");
                         });

}  // namespace
