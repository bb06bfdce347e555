// Running the real demo binary for the end-to-end tests: a scratch directory
// laid out like the demo's with a soundtrack of the test's own, the scripted
// clock and frame log of e2e_shim.c, and the frame log read back.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0);
// The test support library's (demo_run.h, which brings in Xlib).
std::string read_file(const std::string &path);
int run_command(const std::string &cmd);
std::string command_output(const std::string &cmd);

// The demo's data and shaders, but data/sorrelune.ogg a tone of that length.
std::string scratch_demo(double soundtrack_seconds);
// Removes it, unless the test failed: then it stays for a look.
void remove_scratch(const std::string &dir);

struct Demo {
    pid_t pid = -1;
    std::string dir, log, out;
    Clock::time_point started;
};

// Starts the demo in dir on the scripted clock (times: demo times, one a
// frame), on display if given; env is set last and may replace LD_PRELOAD.
Demo start_demo(const std::string &dir, const std::string &times, const std::string &display = "",
                const std::vector<std::pair<std::string, std::string>> &env = {});
// The exit status, or -1 after killing a demo that did not end in time.
int wait_demo(Demo &demo, double seconds);

struct Frame {
    double t, drawn, r, g, b;  // demo time, share not the clear colour, mean colour
};
std::vector<Frame> frames_of(const Demo &demo);
bool wait_for_frames(const Demo &demo, size_t n, double seconds);
// What must never appear on the demo's output: a shader that failed to
// compile or a program that failed to link.
void expect_clean_output(const Demo &demo);
std::string join(const std::vector<double> &times);
