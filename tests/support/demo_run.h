// Runs the real demo binary for the spine tests and watches it through the
// preload library: what was swapped, which events were read, how it ended.
#pragma once
#include <sys/types.h>
#include <X11/Xlib.h>

#include <string>
#include <utility>
#include <vector>

struct DemoRun {
    pid_t pid = -1;
    std::string dir;      // scratch working directory
    std::string log;      // what the preload library wrote
    std::string out;      // the demo's standard output
};

// Starts the demo with extra environment, in a fresh scratch directory (its
// files, data/ and shaders/, are not there) or in cwd when one is given.
DemoRun start_demo(const std::vector<std::pair<std::string, std::string>> &env = {},
                   bool observe = true, const std::string &cwd = "");
// Waits up to seconds for the child pid to exit and sets pid to -1; returns
// its exit status (128 + the signal when one ended it), or -1 after killing
// it when it did not end in time.
int wait_child(pid_t &pid, double seconds);
// wait_child for the demo.
int wait_demo(DemoRun &run, double seconds);
std::vector<std::string> log_lines(const DemoRun &run);
int count_lines(const DemoRun &run, const std::string &prefix);
// Waits until the log holds at least n lines starting with prefix.
bool wait_for_lines(const DemoRun &run, const std::string &prefix, int n, double seconds);
Window demo_window(const DemoRun &run);  // from the first swap line
std::string read_file(const std::string &path);
