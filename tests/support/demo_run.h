// Runs the real demo binary for the tests: a scratch copy of the demo's
// directory, one start routine for every suite's preloads and environment,
// and the run watched through the preload library's log: what was swapped,
// which events were read, how it ended.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "files.h"

using Env = std::vector<std::pair<std::string, std::string>>;

struct DemoRun {
    pid_t pid = -1;
    std::string dir;      // scratch working directory
    std::string log;      // what the preload library wrote
    std::string out;      // the demo's standard output
    std::chrono::steady_clock::time_point started;
};

// ---- the scratch copy ----
// A fresh directory /tmp/nimbora-<name>.XXXXXX laid out like the demo's: the
// binary, data/ and shaders/, every file a symbolic link to the built one
// (with NIMBORA_FAULTS_SMALL_MESHES set, the meshes small stand-ins of its
// own). "" when it cannot be made.
std::string scratch_demo(const std::string &name);
// Replaces the link of a file in dir by a file of these bytes.
void write_file(const std::string &dir, const std::string &name, const std::string &bytes);
// A short Ogg Vorbis soundtrack (a tone) in place of the demo's; false when
// sox cannot make it.
bool short_soundtrack(const std::string &dir, double seconds);

// ---- the start ----
// One start of the binary: from dir, each of env set in order (an empty
// value unsets), standard output to out and, when err is given, standard
// error to err; with run_under (a command and its options) the binary runs
// under it.
struct DemoLaunch {
    std::string dir, out, err;
    Env env;
    std::string binary = NIMBORA_DEMO_BINARY;
    std::vector<std::string> run_under;
    std::vector<std::string> args;  // the demo's own arguments
};
pid_t launch_demo(const DemoLaunch &how);

// Starts the demo with extra environment, in a fresh scratch directory (its
// files, data/ and shaders/, are not there) or in cwd when one is given.
// args are the demo's command line.
DemoRun start_demo(const Env &env = {}, bool observe = true, const std::string &cwd = "",
                   const std::vector<std::string> &args = {});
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
// The demo's X window, from the first swap line (no Xlib here: its macros
// clash with gtest's names).
unsigned long demo_window(const DemoRun &run);
int run_command(const std::string &cmd);  // exit status of a shell command
std::string command_output(const std::string &cmd);  // its standard output
