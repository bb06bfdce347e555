/*
 * Prepares a scratch demo with a tone for its soundtrack, launches it under the preload shim and
 * reads back what the shim logged. A test calls toned_demo, start_demo, then a wait, and
 * remove_scratch last. The DemoRun made at launch carries the log and output paths that the later
 * readers open.
 */
#include "e2e_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>


double seconds_since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::string toned_demo(double soundtrack_seconds)
{
    std::string dir = scratch_demo("e2e");
    EXPECT_NE(dir, "") << "e2e: cannot make the scratch copy of the demo";
    EXPECT_TRUE(short_soundtrack(dir, soundtrack_seconds)) << "sox could not make the test's soundtrack";
    return dir;
}

DemoRun start_demo(const std::string &dir, const std::string &times, const std::string &display,
                   const Env &env)
{
    DemoRun demo;
    demo.dir = dir;
    demo.log = dir + "/frames.log";
    demo.out = dir + "/stdout.txt";
    Env all = {{"LD_PRELOAD", NIMBORA_E2E_SHIM}, {"NIMBORA_E2E_TIMES", times},
               {"NIMBORA_E2E_LOG", demo.log}};
    if (!display.empty())
        all.push_back({"DISPLAY", display});
    all.insert(all.end(), env.begin(), env.end());
    // Taken before the launch, so a measured run time includes the demo's start-up.
    demo.started = Clock::now();
    DemoLaunch how;
    how.dir = dir;
    how.out = demo.out;
    how.env = all;
    demo.pid = launch_demo(how);
    return demo;
}


std::vector<Frame> frames_of(const DemoRun &demo)
{
    std::vector<Frame> frames;
    std::istringstream in(read_file(demo.log));
    std::string word;
    Frame f;
    // Ends at the first record lacking a field; the leading word is read but not compared.
    while (in >> word >> f.t >> f.drawn >> f.r >> f.g >> f.b)
        frames.push_back(f);
    return frames;
}

// Rereads the whole log every 50 ms; with seconds at 0 it returns false without looking.
bool wait_for_frames(const DemoRun &demo, size_t n, double seconds)
{
    auto t0 = Clock::now();
    while (seconds_since(t0) < seconds) {
        if (frames_of(demo).size() >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void expect_clean_output(const DemoRun &demo)
{
    std::string out = read_file(demo.out);
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    EXPECT_EQ(out.find("No shader for dinner"), std::string::npos) << out;
}

std::string join(const std::vector<double> &times)
{
    std::string s;
    char buf[32];
    for (double t : times) {
        // Six decimals, space-separated, as the shim's strtod loop reads them: {0.5, 2} gives
        // "0.500000 2.000000".
        snprintf(buf, sizeof buf, "%s%.6f", s.empty() ? "" : " ", t);
        s += buf;
    }
    return s;
}


void remove_scratch(const std::string &dir)
{
    if (::testing::Test::HasFailure())
        printf("e2e: the run's files stay in %s\n", dir.c_str());
    else if (dir.rfind("/tmp/nimbora-e2e.", 0) == 0)
        run_command("rm -rf '" + dir + "'");
}
