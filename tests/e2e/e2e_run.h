// Running the real demo binary for the end-to-end tests: the scratch copy
// with a soundtrack of the test's own, the scripted clock and frame log of
// e2e_shim.c, and the frame log read back.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "demo_run.h"

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0);

// The demo's scratch copy (demo_run.h) with data/sorrelune.ogg a tone of that length.
std::string toned_demo(double soundtrack_seconds);
// Removes it, unless the test failed: then it stays for a look.
void remove_scratch(const std::string &dir);

// Starts the demo in dir on the scripted clock (times: demo times, one a
// frame), on display if given; env is set last and may replace LD_PRELOAD.
DemoRun start_demo(const std::string &dir, const std::string &times, const std::string &display = "",
                   const Env &env = {});

struct Frame {
    double t, drawn, r, g, b;  // demo time, share not the clear colour, mean colour
};
std::vector<Frame> frames_of(const DemoRun &demo);
bool wait_for_frames(const DemoRun &demo, size_t n, double seconds);
// What must never appear on the demo's output: a shader that failed to
// compile or a program that failed to link.
void expect_clean_output(const DemoRun &demo);
std::string join(const std::vector<double> &times);
