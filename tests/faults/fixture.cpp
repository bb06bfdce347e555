#include "fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "manifest.h"

namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void link_all(const std::string &from, const std::string &to)
{
    mkdir(to.c_str(), 0755);
    DIR *d = opendir(from.c_str());
    while (dirent *e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            symlink((from + "/" + name).c_str(), (to + "/" + name).c_str());
    }
    if (d)
        closedir(d);
}

// The tests' own X requests must not end the test on an error (a window
// that went away, a focus given too early): they are checked by result.
int ignore_x_error(Display *, XErrorEvent *) { return 0; }

Display *open_display(const std::string &display)
{
    XSetErrorHandler(ignore_x_error);
    return XOpenDisplay(display.empty() ? nullptr : display.c_str());
}

bool wait_viewable(Display *d, Window w)
{
    for (int i = 0; i < 500; i++) {
        XWindowAttributes attr;
        if (XGetWindowAttributes(d, w, &attr) && attr.map_state == IsViewable)
            return true;
        sleep_ms(20);
    }
    return false;
}

}  // namespace

// ---- the scratch copy ----

// A sheet of 8 x 8 quads, each vertex with its texture coordinate and normal.
static std::string small_mesh()
{
    std::string s = "# a stand-in mesh for instrumented runs\n";
    char line[96];
    for (int y = 0; y <= 8; y++)
        for (int x = 0; x <= 8; x++) {
            snprintf(line, sizeof line, "v %d %d %d\nvt %.3f %.3f\nvn 0 0 1\n", x - 4, y - 4,
                     (x * y) % 3, x / 8.0, y / 8.0);
            s += line;
        }
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int a = y * 9 + x + 1, b = a + 1, c = a + 9, d = c + 1;
            snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
            s += line;
        }
    return s;
}


std::string scratch_demo(bool data, bool shaders)
{
    char tmpl[] = "/tmp/nimbora-faults.XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string demo = NIMBORA_DEMO_DIR;
    symlink(NIMBORA_DEMO_BINARY, (dir + "/nimbora").c_str());
    if (data)
        link_all(demo + "/data", dir + "/data");
    if (shaders)
        link_all(demo + "/shaders", dir + "/shaders");
    // Under AddressSanitizer and memcheck every realloc moves the block, so
    // the reader's growth by one value at a time makes the demo's large
    // meshes take minutes to load: instrumented runs use small ones.
    if (data && getenv("NIMBORA_FAULTS_SMALL_MESHES")) {
#define FAULTS_SMALL_MESH(global, file, release) \
    if (const char *name = file) write_file(dir, std::string("data/") + name, small_mesh());
        NIMBORA_MESHES(FAULTS_SMALL_MESH)
    }
    return dir;
}

std::string original_of(const std::string &dir, const std::string &name)
{
    (void)dir;
    return std::string(NIMBORA_DEMO_DIR) + "/" + name;
}

std::string read_original(const std::string &dir, const std::string &name)
{
    return read_file(original_of(dir, name));
}

void remove_file(const std::string &dir, const std::string &name)
{
    std::string path = dir + "/" + name;
    if (unlink(path.c_str()) != 0)
        rmdir(path.c_str());
}

void write_file(const std::string &dir, const std::string &name, const std::string &bytes)
{
    std::string path = dir + "/" + name;
    unlink(path.c_str());  // the link, never the built file behind it
    std::ofstream(path, std::ios::binary) << bytes;
}

void truncate_file(const std::string &dir, const std::string &name)
{
    std::string bytes = read_original(dir, name);
    write_file(dir, name, bytes.substr(0, bytes.size() / 2));
}

void randomize_file(const std::string &dir, const std::string &name)
{
    size_t size = read_original(dir, name).size();
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = (char)(random() & 0xff);
    write_file(dir, name, bytes);
}

int run_command(const std::string &cmd)
{
    int status = system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void short_soundtrack(const std::string &dir, double seconds)
{
    std::string path = dir + "/data/sorrelune.ogg";
    unlink(path.c_str());
    char cmd[600];
    snprintf(cmd, sizeof cmd, "sox -q -n -r 44100 -c 2 '%s' synth %.2f sine 440 vol 0.3",
             path.c_str(), seconds);
    run_command(cmd);
}

// ---- the demo ----

DemoRun start_in(const std::string &dir, const Env &env, const std::string &times,
                 const std::vector<std::string> &run_under)
{
    DemoRun run;
    run.dir = dir;
    run.log = dir + "/observe.log";
    run.out = dir + "/stdout.txt";
    std::string err = dir + "/stderr.txt";
    std::string preload = std::string(NIMBORA_OBSERVE_LIB) + ":" + NIMBORA_GLX_FAULT;
    if (!times.empty())
        preload += std::string(":") + NIMBORA_CLOCK_SHIM;
    run.pid = fork();
    if (run.pid == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen(run.out.c_str(), "w", stdout) ||
            !freopen(err.c_str(), "w", stderr))
            _exit(126);
        setenv("LD_PRELOAD", preload.c_str(), 1);
        setenv("NIMBORA_OBSERVE_LOG", run.log.c_str(), 1);
        if (!times.empty()) {
            setenv("NIMBORA_E2E_TIMES", times.c_str(), 1);
            setenv("NIMBORA_E2E_LOG", "/dev/null", 1);
        }
        // Only matters for a sanitizer build: the preload libraries load
        // before the sanitizer's runtime; leaks are looked for at exit.
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=1", 1);
        setenv("UBSAN_OPTIONS", "print_stacktrace=1", 1);
        for (auto &kv : env) {
            if (kv.second.empty())
                unsetenv(kv.first.c_str());
            else
                setenv(kv.first.c_str(), kv.second.c_str(), 1);
        }
        std::string binary = dir + "/nimbora";
        std::vector<char *> argv;
        for (const std::string &arg : run_under)
            argv.push_back((char *)arg.c_str());
        argv.push_back((char *)(run_under.empty() ? "nimbora" : binary.c_str()));
        argv.push_back(nullptr);
        execvp(run_under.empty() ? binary.c_str() : argv[0], argv.data());
        _exit(127);
    }
    return run;
}

bool wait_for_swaps(const DemoRun &run, int n, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (count_lines(run, "swap") >= n)
            return true;
        siginfo_t info = {};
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
    static const double bounds[] = {0,   33,  41,    45,  51,  64,  69,  73.02, 99,
                                    106, 126, 139,   152, 165.5, 192, 195, 197.6, 210,
                                    231, 245, 272,   301, 308, 315, 324, 338, 366};
    std::string times;
    char one[32];
    for (size_t i = 0; i + 1 < sizeof bounds / sizeof bounds[0]; i++) {
        for (int k = 0; k < per_row; k++) {
            double f = (k + 0.5) / per_row;
            snprintf(one, sizeof one, "%.2f ", bounds[i] + f * (bounds[i + 1] - bounds[i]));
            times += one;
        }
    }
    return times;
}

// ---- the X side ----

bool press_escape(const std::string &display, Window w)
{
    Display *d = open_display(display);
    if (!d)
        return false;
    bool ok = wait_viewable(d, w);
    // With no window manager the focus follows the pointer.
    XWarpPointer(d, None, w, 0, 0, 0, 0, 100, 100);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    unsigned code = XKeysymToKeycode(d, XK_Escape);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XSync(d, False);
    XCloseDisplay(d);
    return ok;
}

bool request_close(const std::string &display, Window w)
{
    Display *d = open_display(display);
    if (!d)
        return false;
    bool ok = wait_viewable(d, w);
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    ok = XSendEvent(d, w, False, NoEventMask, &ev) && ok;
    XSync(d, False);
    XCloseDisplay(d);
    return ok;
}

bool close_through_window_manager(const std::string &display, Window w)
{
    Display *d = open_display(display);
    if (!d)
        return false;
    bool ok = wait_viewable(d, w);
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = 2;  // from a pager: the user asked
    ok = XSendEvent(d, DefaultRootWindow(d), False,
                    SubstructureRedirectMask | SubstructureNotifyMask, &ev) && ok;
    XSync(d, False);
    XCloseDisplay(d);
    return ok;
}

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
        _exit(127);
    }
    std::string probe = "PULSE_SERVER=" + server + " pactl info >/dev/null 2>&1";
    for (int i = 0; i < 200 && run_command(probe) != 0; i++)
        sleep_ms(50);
}

void AudioServer::kill_now()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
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
            for (volatile unsigned long n = 0;; n = n + 1) {
            }
        }
        pids.push_back(p);
    }
}

CpuLoad::~CpuLoad()
{
    for (pid_t p : pids)
        kill(p, SIGKILL);
    for (pid_t p : pids)
        waitpid(p, nullptr, 0);
}
