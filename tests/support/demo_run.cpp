/*
 * Starts the demo as a child process and learns what it does from the files it leaves. A test can
 * build a directory of links with scratch_demo and pass it to start_demo, which fills in a
 * DemoLaunch and hands it to launch_demo. The returned DemoRun holds the child's pid and the paths
 * of its log and output, and the log readers open that log afresh at each call. A run has to be
 * waited for in the end, as wait_child reaps the child and resets the pid.
 */
#include "demo_run.h"

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "manifest.h"

// ---- the scratch copy ----

static bool link_all(const std::string &from, const std::string &to)
{
    // A failed step clears ok but does not stop the walk, so the remaining links are still tried;
    // mkdir also fails when the directory already exists.
    bool ok = mkdir(to.c_str(), 0755) == 0;
    DIR *d = opendir(from.c_str());
    ok = ok && d;
    while (dirent *e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            ok = symlink((from + "/" + name).c_str(), (to + "/" + name).c_str()) == 0 && ok;
    }
    if (d)
        closedir(d);
    return ok;
}

// A sheet of 8 x 8 quads, each vertex with its texture coordinate and normal.
static std::string small_mesh()
{
    std::string s = "# a stand-in mesh for instrumented runs\n";
    char line[96];
    for (int y = 0; y <= 8; y++)
        for (int x = 0; x <= 8; x++) {
            // Heights repeat within 0 to 2, so the sheet is not flat: x = 2, y = 4 gives 8 % 3 =
            // 2.
            snprintf(line, sizeof line, "v %d %d %d\nvt %.3f %.3f\nvn 0 0 1\n", x - 4, y - 4,
                     (x * y) % 3, x / 8.0, y / 8.0);
            s += line;
        }
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // OBJ indices count from 1 and a row holds 9 vertices: x = 2, y = 1 gives a = 12, b =
            // 13, c = 21, d = 22. The quad is split along a-d into two triangles with the same
            // winding.
            int a = y * 9 + x + 1, b = a + 1, c = a + 9, d = c + 1;
            snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
            s += line;
        }
    return s;
}

std::string scratch_demo(const std::string &name)
{
    std::string tmpl = "/tmp/nimbora-" + name + ".XXXXXX";
    // mkdtemp writes the final name over the X's in tmpl's own buffer, so tmpl is the directory's
    // path afterwards.
    if (!mkdtemp(&tmpl[0]))
        return "";
    std::string dir = tmpl, demo = NIMBORA_DEMO_DIR;
    bool ok = symlink(NIMBORA_DEMO_BINARY, (dir + "/nimbora").c_str()) == 0;
    ok = link_all(demo + "/data", dir + "/data") && ok;
    ok = link_all(demo + "/shaders", dir + "/shaders") && ok;
    // Under AddressSanitizer and memcheck every realloc moves the block, so
    // the reader's growth by one value at a time makes the demo's large
    // meshes take minutes to load: instrumented runs use small ones.
    if (getenv("NIMBORA_FAULTS_SMALL_MESHES")) {
// Comes after the links are made, as write_file takes a mesh's link away and puts a file in its
// place; an entry whose file is null is passed over.
#define SCRATCH_SMALL_MESH(global, file, release) \
    if (const char *mesh = file) write_file(dir, std::string("data/") + mesh, small_mesh());
        NIMBORA_MESHES(SCRATCH_SMALL_MESH)
    }
    return ok ? dir : "";
}

void write_file(const std::string &dir, const std::string &name, const std::string &bytes)
{
    std::string path = dir + "/" + name;
    unlink(path.c_str());  // the link, never the built file behind it
    write_file(path, bytes);
}

bool short_soundtrack(const std::string &dir, double seconds)
{
    if (dir.empty())
        return false;
    std::string path = dir + "/data/sorrelune.ogg";
    // With the link still there, sox would write through it into the built soundtrack.
    unlink(path.c_str());
    char cmd[600];
    snprintf(cmd, sizeof cmd, "sox -q -n -r 44100 -c 2 '%s' synth %.2f sine 440 vol 0.3",
             path.c_str(), seconds);
    return run_command(cmd) == 0;
}

// ---- the start ----

pid_t launch_demo(const DemoLaunch &how)
{
    // The parent gets the child's pid, or -1 when fork fails; what follows runs in the child
    // alone.
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The directory is changed first, so relative out and err paths land below how.dir. _exit ends
    // the child without running the exit handlers it inherited from the test program.
    if (chdir(how.dir.c_str()) != 0 || !freopen(how.out.c_str(), "w", stdout) ||
        (!how.err.empty() && !freopen(how.err.c_str(), "w", stderr)))
        _exit(126);
    for (auto &kv : how.env) {
        if (kv.second.empty())
            unsetenv(kv.first.c_str());
        else
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
    }
    std::vector<char *> argv;
    for (const std::string &arg : how.run_under)
        argv.push_back((char *)arg.c_str());
    // With run_under, its command is argv[0], found through PATH, and the demo's path becomes an
    // argument to it; otherwise the demo is run directly and sees the name nimbora.
    argv.push_back((char *)(how.run_under.empty() ? "nimbora" : how.binary.c_str()));
    for (const std::string &arg : how.args)
        argv.push_back((char *)arg.c_str());
    argv.push_back(nullptr);
    execvp(how.run_under.empty() ? how.binary.c_str() : argv[0], argv.data());
    _exit(127);
}

DemoRun start_demo(const Env &env, bool observe, const std::string &cwd,
                   const std::vector<std::string> &args)
{
    DemoRun run;
    char tmpl[] = "/tmp/nimbora-spine.XXXXXX";
    run.dir = mkdtemp(tmpl);
    run.log = run.dir + "/observe.log";
    run.out = run.dir + "/stdout.txt";
    Env all;
    if (observe)
        all = {{"LD_PRELOAD", NIMBORA_OBSERVE_LIB}, {"NIMBORA_OBSERVE_LOG", run.log}};
    // The caller's pairs come last and launch_demo applies them in order, so a repeated name such
    // as LD_PRELOAD ends with the caller's value.
    all.insert(all.end(), env.begin(), env.end());
    run.started = std::chrono::steady_clock::now();
    DemoLaunch how;
    how.dir = cwd.empty() ? run.dir : cwd;
    how.out = run.out;
    how.env = all;
    how.args = args;
    run.pid = launch_demo(how);
    return run;
}

// Polls every 20 ms without blocking; with seconds at 0 the loop is not entered and the child is
// killed at once.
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
    // The blocking waitpid after SIGKILL reaps the child, so no zombie stays behind.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
    return -1;
}

int wait_demo(DemoRun &run, double seconds) { return wait_child(run.pid, seconds); }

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
    // The whole log is read again at each poll, and n counts lines from the start of the log, not
    // from this call.
    while (std::chrono::steady_clock::now() < until) {
        if (count_lines(run, prefix) >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

unsigned long demo_window(const DemoRun &run)
{
    // Steps over the 5 characters of the prefix and reads the decimal number after them: "swap
    // 123" gives 123. 0 means no swap has been logged yet.
    for (auto &line : log_lines(run))
        if (line.rfind("swap ", 0) == 0)
            return strtoul(line.c_str() + 5, nullptr, 10);
    return 0;
}

int run_command(const std::string &cmd)
{
    // A shell that could not be started, or that a signal ended, gives -1.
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
    // A line longer than the buffer arrives in pieces, which join up again in out.
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}
