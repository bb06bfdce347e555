#include "e2e_run.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

#include "demo_run.h"   // wait_child

double seconds_since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

int run_command(const std::string &cmd)
{
    int status = system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string command_output(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

std::string scratch_demo(double soundtrack_seconds)
{
    char tmpl[] = "/tmp/nimbora-e2e.XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string demo = NIMBORA_DEMO_DIR;
    EXPECT_EQ(symlink((demo + "/shaders").c_str(), (dir + "/shaders").c_str()), 0);
    mkdir((dir + "/data").c_str(), 0755);
    DIR *d = opendir((demo + "/data").c_str());
    EXPECT_NE(d, nullptr);
    while (dirent *e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || name == "sorrelune.ogg")
            continue;
        EXPECT_EQ(symlink((demo + "/data/" + name).c_str(), (dir + "/data/" + name).c_str()), 0);
    }
    if (d)
        closedir(d);
    char cmd[512];
    snprintf(cmd, sizeof cmd,
             "sox -q -n -r 44100 -c 2 %s/data/sorrelune.ogg synth %.2f sine 440 vol 0.3",
             dir.c_str(), soundtrack_seconds);
    EXPECT_EQ(run_command(cmd), 0) << "sox could not make the test's soundtrack";
    return dir;
}


Demo start_demo(const std::string &dir, const std::string &times, const std::string &display,
                const std::vector<std::pair<std::string, std::string>> &env)
{
    Demo demo;
    demo.dir = dir;
    demo.log = dir + "/frames.log";
    demo.out = dir + "/stdout.txt";
    demo.started = Clock::now();
    demo.pid = fork();
    if (demo.pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        if (!freopen(demo.out.c_str(), "w", stdout))
            _exit(126);
        setenv("LD_PRELOAD", NIMBORA_E2E_SHIM, 1);
        setenv("NIMBORA_E2E_TIMES", times.c_str(), 1);
        setenv("NIMBORA_E2E_LOG", demo.log.c_str(), 1);
        if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        for (auto &kv : env)
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
        execl(NIMBORA_DEMO_BINARY, "nimbora", (char *)nullptr);
        _exit(127);
    }
    return demo;
}

int wait_demo(Demo &demo, double seconds) { return wait_child(demo.pid, seconds); }

std::vector<Frame> frames_of(const Demo &demo)
{
    std::vector<Frame> frames;
    std::istringstream in(read_file(demo.log));
    std::string word;
    Frame f;
    while (in >> word >> f.t >> f.drawn >> f.r >> f.g >> f.b)
        frames.push_back(f);
    return frames;
}

bool wait_for_frames(const Demo &demo, size_t n, double seconds)
{
    auto t0 = Clock::now();
    while (seconds_since(t0) < seconds) {
        if (frames_of(demo).size() >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void expect_clean_output(const Demo &demo)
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
