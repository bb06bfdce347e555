#include "demo_run.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

DemoRun start_demo(const std::vector<std::pair<std::string, std::string>> &env, bool observe,
                   const std::string &cwd)
{
    DemoRun run;
    char tmpl[] = "/tmp/nimbora-spine.XXXXXX";
    run.dir = mkdtemp(tmpl);
    run.log = run.dir + "/observe.log";
    run.out = run.dir + "/stdout.txt";
    run.pid = fork();
    if (run.pid == 0) {
        if (chdir(cwd.empty() ? run.dir.c_str() : cwd.c_str()) != 0)
            _exit(126);
        FILE *out = freopen(run.out.c_str(), "w", stdout);
        (void)out;
        if (observe) {
            setenv("LD_PRELOAD", NIMBORA_OBSERVE_LIB, 1);
            setenv("NIMBORA_OBSERVE_LOG", run.log.c_str(), 1);
        }
        for (auto &kv : env) {
            if (kv.second.empty() && kv.first != "")
                unsetenv(kv.first.c_str());
            else
                setenv(kv.first.c_str(), kv.second.c_str(), 1);
        }
        execl(NIMBORA_DEMO_BINARY, "nimbora", (char *)nullptr);
        _exit(127);
    }
    return run;
}

int wait_child(pid_t &pid, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
    return -1;
}

int wait_demo(DemoRun &run, double seconds) { return wait_child(run.pid, seconds); }

std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> log_lines(const DemoRun &run)
{
    std::vector<std::string> lines;
    std::istringstream in(read_file(run.log));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int count_lines(const DemoRun &run, const std::string &prefix)
{
    int n = 0;
    for (auto &line : log_lines(run))
        n += line.rfind(prefix, 0) == 0;
    return n;
}

bool wait_for_lines(const DemoRun &run, const std::string &prefix, int n, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (count_lines(run, prefix) >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

Window demo_window(const DemoRun &run)
{
    for (auto &line : log_lines(run))
        if (line.rfind("swap ", 0) == 0)
            return strtoul(line.c_str() + 5, nullptr, 10);
    return 0;
}
