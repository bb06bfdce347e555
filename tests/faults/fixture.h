// What the fault tests need around the real demo: a scratch copy of the
// demo's directory to damage, servers of their own (an X server with a mode
// to switch to, a PulseAudio server to kill); a user's keys and close
// requests are sent from another client with x_user.h.
#pragma once
#include <sys/types.h>
#include <X11/Xlib.h>

#include <string>
#include <utility>
#include <vector>

#include "demo_run.h"
#include "x_user.h"
#include "xserver.h"

// ---- the scratch copy ----
// scratch_demo("faults") (demo_run.h) to damage: the routines below replace
// a link by a file of their own and never write through it.
std::string original_of(const std::string &dir, const std::string &name);  // the built file
void remove_file(const std::string &dir, const std::string &name);
void truncate_file(const std::string &dir, const std::string &name);     // its first half
void randomize_file(const std::string &dir, const std::string &name);    // same size, seeded bytes
std::string read_original(const std::string &dir, const std::string &name);

// ---- the demo ----
// Starts the binary of dir from dir, with the observe library (swap log),
// the scripted clock when times is not empty, standard output and error to
// files of the run, and the sanitizers' options.
// With run_under (a command and its options) the binary runs under it.
DemoRun start_in(const std::string &dir, const Env &env = {}, const std::string &times = "",
                 const std::vector<std::string> &run_under = {});
// Kills a demo that a failed assertion left running.
struct Reaper {
    DemoRun &run;
    ~Reaper()
    {
        if (run.pid > 0)
            wait_demo(run, 0);
    }
};
// Waits for at least n swapped frames; false at once when the demo exits
// before (it is left to wait_demo to collect).
bool wait_for_swaps(const DemoRun &run, int n, double seconds);
std::string stderr_of(const DemoRun &run);
// The first report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer, or "".
std::string sanitizer_report(const DemoRun &run);
// Demo times that visit every row of the timeline, per_row frames in each,
// the last repeated for ever.
std::string every_row_times(int per_row = 2);

// ---- the sound server and the load ----
// A private pulse server, reached through PULSE_SERVER: PulseAudio with a
// null sink, or on the bench's PipeWire a pulse server of its own.
struct AudioServer {
    pid_t pid = -1;
    std::string dir, server;  // server: the PULSE_SERVER value
    AudioServer();
    ~AudioServer();
    void kill_now();
};

// Every core kept busy by child processes while it lives.
struct CpuLoad {
    std::vector<pid_t> pids;
    CpuLoad();
    ~CpuLoad();
};
