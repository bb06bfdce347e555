/*
 * Runs the demo from a scratch directory under controlled faults and watches it from outside. One
 * group of functions damages files in that directory, working from the bytes of the undamaged
 * originals. start_in then launches the binary there with preloaded libraries that write an event
 * log, and the waiting and report functions read that log and the captured error output. The two
 * classes at the end hold child processes for as long as the object lives: a private sound server,
 * and a load on the processor cores.
 */
#include "fixture.h"

#include "cue_sheet.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// ---- the scratch copy ----

std::string original_of(const std::string &dir, const std::string &name)
{
    (void)dir;
    // The scratch directory plays no part here, so the damage is computed from intact bytes even
    // when the scratch file has already been changed or removed.
    return std::string(NIMBORA_DEMO_DIR) + "/" + name;
}

std::string read_original(const std::string &dir, const std::string &name)
{
    return read_file(original_of(dir, name));
}

void remove_file(const std::string &dir, const std::string &name)
{
    std::string path = dir + "/" + name;
    // unlink refuses a directory, so rmdir gets the second try; it removes only an empty one.
    if (unlink(path.c_str()) != 0)
        rmdir(path.c_str());
}

void truncate_file(const std::string &dir, const std::string &name)
{
    std::string bytes = read_original(dir, name);
    // Integer division rounds down: 7 bytes leave the first 3, and an empty file stays empty.
    write_file(dir, name, bytes.substr(0, bytes.size() / 2));
}

void randomize_file(const std::string &dir, const std::string &name)
{
    size_t size = read_original(dir, name).size();
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = (char)(random() & 0xff);
    write_file(dir, name, bytes);
}

// ---- the demo ----

DemoRun start_in(const std::string &dir, const Env &env, const std::string &times,
                 const std::vector<std::string> &run_under)
{
    DemoRun run;
    run.dir = dir;
    run.log = dir + "/observe.log";
    run.out = dir + "/stdout.txt";
    std::string preload = std::string(NIMBORA_OBSERVE_LIB) + ":" + NIMBORA_GLX_FAULT;
    // The clock library is loaded only for a scripted run; with empty times the demo keeps the
    // real clock.
    if (!times.empty())
        preload += std::string(":") + NIMBORA_CLOCK_SHIM;
    Env all = {{"LD_PRELOAD", preload}, {"NIMBORA_OBSERVE_LOG", run.log}};
    if (!times.empty()) {
        all.push_back({"NIMBORA_E2E_TIMES", times});
        all.push_back({"NIMBORA_E2E_LOG", "/dev/null"});
    }
    // Only matters for a sanitizer build: the preload libraries load
    // before the sanitizer's runtime; leaks are looked for at exit.
    all.push_back({"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=1"});
    all.push_back({"UBSAN_OPTIONS", "print_stacktrace=1"});
    all.insert(all.end(), env.begin(), env.end());
    run.started = std::chrono::steady_clock::now();
    DemoLaunch how;
    how.dir = dir;
    how.out = run.out;
    how.err = dir + "/stderr.txt";
    how.env = all;
    how.binary = dir + "/nimbora";
    how.run_under = run_under;
    run.pid = launch_demo(how);
    return run;
}

bool wait_for_swaps(const DemoRun &run, int n, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (count_lines(run, "swap") >= n)
            return true;
        siginfo_t info = {};
        // WNOWAIT leaves an ended demo unreaped, so its exit status can still be collected later.
        // With WNOHANG the call also succeeds while the demo runs, leaving si_pid at zero, hence
        // the comparison. The second count catches frames logged between the first count and the
        // exit, and an early end does not use up the whole timeout.
        if (waitid(P_PID, run.pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == run.pid)
            return count_lines(run, "swap") >= n;
        sleep_ms(20);
    }
    return false;
}

std::string stderr_of(const DemoRun &run) { return read_file(run.dir + "/stderr.txt"); }

std::string sanitizer_report(const DemoRun &run)
{
    std::string err = stderr_of(run);
    // The marks are tried in this order, so the first listed one that occurs wins, even if another
    // stands earlier in the text.
    for (const char *mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                             "WARNING: AddressSanitizer"}) {
        size_t at = err.find(mark);
        if (at != std::string::npos)
            return err.substr(at > 200 ? at - 200 : 0, 4000);
    }
    return "";
}

std::string every_row_times(int per_row)
{
    // The cue sheet's bounds, the first row from 0 and the last to 366 s.
    std::vector<double> bounds = {0};
    for (int row = 1; row < TIMELINE_ROWS; row++)
        bounds.push_back(timeline_rows[row].start);
    bounds.push_back(366);
    std::string times;
    char one[32];
    for (size_t i = 0; i + 1 < bounds.size(); i++) {
        for (int k = 0; k < per_row; k++) {
            // Samples sit at the middle of equal slices, never on a row's bounds. A row from 10 to
            // 20 gives 15.00 for one sample, and 12.50 and 17.50 for two.
            double f = (k + 0.5) / per_row;
            snprintf(one, sizeof one, "%.2f ", bounds[i] + f * (bounds[i + 1] - bounds[i]));
            times += one;
        }
    }
    return times;
}

// ---- the sound server and the load ----

AudioServer::AudioServer()
{
    char tmpl[] = "/tmp/nimbora-faults-pulse.XXXXXX";
    dir = mkdtemp(tmpl);
    chmod(dir.c_str(), 0700);
    std::string socket = dir + "/native";
    server = "unix:" + socket;
    std::ofstream(dir + "/pa.pa") << "load-module module-native-protocol-unix socket=" << socket
                                  << " auth-anonymous=1\n"
                                  << "load-module module-null-sink sink_name=faults rate=44100 "
                                     "channels=2\nset-default-sink faults\n";
    // On PipeWire a pulse server of its own, on the bench's PipeWire; its
    // socket is "native" in PULSE_RUNTIME_PATH.
    const char *stack = getenv("NIMBORA_BENCH_STACK");
    const char *pipewire_pulse = getenv("NIMBORA_BENCH_PIPEWIRE_PULSE_CONF");
    bool pipewire = stack && std::string(stack) == "pipewire" && pipewire_pulse;
    pid = fork();
    if (pid == 0) {
        // PipeWire keeps the inherited runtime directory, through which it finds the bench's
        // instance. Its PULSE_RUNTIME_PATH is the private directory itself, which puts the socket
        // at the path already stored in server.
        if (!pipewire)
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", (pipewire ? dir : dir + "/pulse").c_str(), 1);
        int devnull = open("/dev/null", 1);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string config = dir + "/pa.pa";
        if (pipewire)
            execlp("pipewire", "pipewire", "-c", pipewire_pulse, (char *)nullptr);
        else
            execlp("pulseaudio", "pulseaudio", "--daemonize=no", "-n", "-F", config.c_str(),
                   "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                   "--log-target=stderr", (char *)nullptr);
        // Reached only when exec fails; _exit keeps the child from running the parent's exit
        // handlers or flushing its copied buffers.
        _exit(127);
    }
    std::string probe = "PULSE_SERVER=" + server + " pactl info >/dev/null 2>&1";
    // The server needs time to open its socket, so it is probed up to 200 times with 50 ms between
    // tries, about ten seconds plus the probes' own time.
    for (int i = 0; i < 200 && run_command(probe) != 0; i++)
        sleep_ms(50);
}

void AudioServer::kill_now()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Makes a second call harmless: the destructor calls this again after a test has killed the
    // server, and the old number may by then belong to another process.
    pid = -1;
}

AudioServer::~AudioServer()
{
    kill_now();
    run_command("rm -rf '" + dir + "'");
}

CpuLoad::CpuLoad()
{
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (long i = 0; i < cores; i++) {
        pid_t p = fork();
        if (p == 0) {
            // The child never leaves this loop, so it cannot go on to fork children itself;
            // volatile keeps the counting from being optimised away.
            for (volatile unsigned long n = 0;; n = n + 1) {
            }
        }
        pids.push_back(p);
    }
}

CpuLoad::~CpuLoad()
{
    // All are signalled before the first wait, so the load stops at once instead of one core at a
    // time.
    for (pid_t p : pids)
        kill(p, SIGKILL);
    for (pid_t p : pids)
        waitpid(p, nullptr, 0);
}
