// The desktop left as found, on a real X server (the bench's Xorg with its
// dummy driver): each way the demo can end, on one monitor, and the switch
// of one monitor alone on a screen of two. The watcher, the demo's process
// that sets the mode back after a crash, is followed by its name.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "demo_run.h"
#include "x_user.h"
#include "screenshot.h"

namespace {

using Clock = std::chrono::steady_clock;

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool bench_is(const char *server, int monitors)
{
    const char *x = getenv("NIMBORA_BENCH_X"), *n = getenv("NIMBORA_BENCH_MONITORS");
    return x && n && std::string(x) == server && atoi(n) == monitors;
}

// ---- the screen as RandR tells it ----

struct Crtc {
    unsigned long id = 0, mode = 0;
    int x = 0, y = 0, width = 0, height = 0, rotation = 0, outputs = 0;
};

struct ScreenState {
    int width = 0, height = 0;
    std::vector<Crtc> crtcs;  // those that show anything
    std::string text() const
    {
        std::ostringstream out;
        out << width << "x" << height;
        for (const Crtc &c : crtcs)
            out << " | crtc " << c.id << " mode " << c.mode << " " << c.width << "x" << c.height << "+"
                << c.x << "+" << c.y << " rotation " << c.rotation << " outputs " << c.outputs;
        return out.str();
    }
};

ScreenState screen_state()
{
    ScreenState state;
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return state;
    state.width = DisplayWidth(d, DefaultScreen(d));
    state.height = DisplayHeight(d, DefaultScreen(d));
    XRRScreenResources *res = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
    for (int i = 0; res && i < res->ncrtc; i++) {
        XRRCrtcInfo *info = XRRGetCrtcInfo(d, res, res->crtcs[i]);
        if (info && info->mode != None)
            state.crtcs.push_back(Crtc{res->crtcs[i], info->mode, info->x, info->y, (int)info->width,
                                       (int)info->height, info->rotation, info->noutput});
        if (info)
            XRRFreeCrtcInfo(info);
    }
    if (res)
        XRRFreeScreenResources(res);
    XCloseDisplay(d);
    return state;
}

// Seconds until the screen is as given again, or -1 after `limit`.
double seconds_until(const std::string &wanted, double limit)
{
    auto from = Clock::now();
    while (since(from) < limit) {
        if (screen_state().text() == wanted)
            return since(from);
        sleep_s(0.01);
    }
    return -1;
}

// ---- the watcher ----

// The stat line's fields after the name: state, parent, ...
std::vector<std::string> stat_fields(pid_t pid, std::string *name = nullptr)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return {};
    if (name)
        *name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;)
        fields.push_back(f);
    return fields;
}

// The demo's watchers: its children of that name.
std::vector<pid_t> watchers_of(pid_t demo)
{
    std::vector<pid_t> found;
    DIR *proc = opendir("/proc");
    while (dirent *e = proc ? readdir(proc) : nullptr) {
        pid_t pid = atoi(e->d_name);
        std::string name;
        std::vector<std::string> f = pid > 0 ? stat_fields(pid, &name) : std::vector<std::string>();
        if (f.size() > 1 && name == "nimbora-watch" && atoi(f[1].c_str()) == demo)
            found.push_back(pid);
    }
    if (proc)
        closedir(proc);
    return found;
}

// Gone: no such process, or one that has ended and waits to be reaped.
bool ended(pid_t pid)
{
    std::vector<std::string> f = stat_fields(pid);
    return f.empty() || f[0] == "Z" || f[0] == "X";
}

double seconds_until_ended(pid_t pid, double limit)
{
    auto from = Clock::now();
    while (since(from) < limit) {
        if (ended(pid))
            return since(from);
        sleep_s(0.01);
    }
    return -1;
}

int exit_status_within(DemoRun &run, double seconds) { return wait_demo(run, seconds); }

// The bench's pulse server, stopped for the life of the record.
struct StoppedSoundServer {
    pid_t pid = -1;
    StoppedSoundServer()
    {
        const char *p = getenv("NIMBORA_BENCH_PULSE_PID");
        pid = p ? atoi(p) : -1;
        if (pid > 0)
            kill(pid, SIGSTOP);
    }
    void wake()
    {
        if (pid > 0)
            kill(pid, SIGCONT);
        pid = -1;
    }
    ~StoppedSoundServer() { wake(); }
};

}  // namespace

// ---- every way of ending, on one 1920 x 1080 monitor ----

struct Ending {
    const char *name;
    // What ends the run, once it is at the point `after_switch` says; the
    // sound server is stopped with stop_sound.
    std::function<void(DemoRun &, Window)> end;
    double after_switch;  // < 0: once frames are drawn; else seconds after the switch
    std::set<int> statuses;
    bool stop_sound = false;
    Env env = {};
};

void PrintTo(const Ending &c, std::ostream *os) { *os << c.name; }

// A case that leaves the screen switched sets it right again for the next
// one, so that each fails on its own account.
class EndingOnOneMonitor : public ::testing::TestWithParam<Ending> {
protected:
    void TearDown() override
    {
        if (bench_is("xorg", 1) && screen_state().text().rfind("1920x1080 | crtc", 0) != 0)
            run_command("xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0");
    }
};

const double SCREEN_BACK = 1.0;  // seconds from the end to the desktop as it was
const double WATCHER_GONE = 1.0;  // seconds from the demo's end to its watcher's

TEST_P(EndingOnOneMonitor, GivesTheScreenBackAndLeavesNoWatcher)
{
    if (!bench_is("xorg", 1))
        GTEST_SKIP() << "runs on the bench's Xorg with one monitor (tools/bench run --xorg)";
    const Ending &c = GetParam();
    std::string before = screen_state().text();
    ASSERT_EQ(before.rfind("1920x1080 | crtc", 0), 0u) << before;
    DemoRun run = start_demo(c.env);
    Window window = 0;
    if (c.after_switch < 0) {
        ASSERT_TRUE(wait_for_lines(run, "swap", 3, 60)) << read_file(run.out);
        window = demo_window(run);
    } else {
        ASSERT_TRUE(wait_for_lines(run, "mode", 1, 60)) << read_file(run.out);
        sleep_s(c.after_switch);
    }
    std::string during = screen_state().text();
    EXPECT_NE(during, before) << "the mode was not switched";
    std::vector<pid_t> watchers = watchers_of(run.pid);
    EXPECT_EQ(watchers.size(), 1u) << "one watcher while the mode is switched";

    StoppedSoundServer *stopped = c.stop_sound ? new StoppedSoundServer : nullptr;
    c.end(run, window);
    double back = seconds_until(before, SCREEN_BACK);
    EXPECT_GE(back, 0) << "the screen is still " << screen_state().text() << " after " << SCREEN_BACK << " s";
    if (stopped) {
        // The teardown may wait for the server; the screen did not.
        sleep_s(0.3);
        stopped->wake();
        delete stopped;
    }
    int status = exit_status_within(run, 30);
    EXPECT_TRUE(c.statuses.count(status)) << "exit status " << status << "\n" << read_file(run.out);
    for (pid_t w : watchers) {
        double gone = seconds_until_ended(w, WATCHER_GONE);
        EXPECT_GE(gone, 0) << "the watcher " << w << " outlived the demo";
    }
    EXPECT_EQ(screen_state().text(), before);
    printf("%s: the screen back after %.0f ms\n", c.name, back * 1000);
}

void kill_with(DemoRun &run, int sig) { kill(run.pid, sig); }
void two_sigints(DemoRun &run, Window)
{
    kill(run.pid, SIGINT);
    sleep_s(0.05);
    kill(run.pid, SIGINT);
}

// Waits for the demo to end by itself (it stays a zombie until reaped).
void crashed(DemoRun &run, Window)
{
    for (int i = 0; i < 6000 && !ended(run.pid); i++)
        sleep_s(0.01);
}

const std::set<int> kClean = {0};

INSTANTIATE_TEST_SUITE_P(
    Xorg, EndingOnOneMonitor,
    ::testing::Values(
        Ending{"Escape", [](DemoRun &, Window w) { press_escape("", w); }, -1, kClean},
        Ending{"CloseRequest", [](DemoRun &, Window w) { request_close("", w); }, -1, kClean},
        Ending{"EscapeWithTheSoundServerStopped", [](DemoRun &, Window w) { press_escape("", w); }, -1,
               kClean, true},
        // The second ends the process at once, whenever it comes: never
        // before the screen is back.
        Ending{"TwoSigintsAtTheSwitch", two_sigints, 0, {0, 130}},
        Ending{"TwoSigints100msAfterTheSwitch", two_sigints, 0.1, {0, 130}},
        Ending{"TwoSigints200msAfterTheSwitch", two_sigints, 0.2, {0, 130}},
        Ending{"TwoSigints300msAfterTheSwitch", two_sigints, 0.3, {0, 130}},
        Ending{"Sigterm", [](DemoRun &r, Window) { kill_with(r, SIGTERM); }, -1, kClean},
        Ending{"Sighup", [](DemoRun &r, Window) { kill_with(r, SIGHUP); }, -1, kClean},
        // What the demo cannot catch: its watcher sets the mode back.
        Ending{"Sigquit", [](DemoRun &r, Window) { kill_with(r, SIGQUIT); }, -1, {128 + SIGQUIT}},
        Ending{"Sigkill", [](DemoRun &r, Window) { kill_with(r, SIGKILL); }, -1, {128 + SIGKILL}},
        // A fault at the third frame: the end is the crash itself.
        Ending{"Segfault", crashed, 0, {128 + SIGSEGV}, false, {{"NIMBORA_OBSERVE_CRASH", "segv"}}},
        Ending{"Abort", crashed, 0, {128 + SIGABRT}, false, {{"NIMBORA_OBSERVE_CRASH", "abort"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- a screen that cannot switch: no watcher ----

TEST(NoSwitch, NoWatcherStarts)
{
    if (!bench_is("xvfb", 1))
        GTEST_SKIP() << "runs on the bench's Xvfb, whose one mode is the demo's own";
    std::string before = screen_state().text();
    DemoRun run = start_demo();
    ASSERT_TRUE(wait_for_lines(run, "swap", 3, 60)) << read_file(run.out);
    EXPECT_TRUE(watchers_of(run.pid).empty());
    kill(run.pid, SIGTERM);
    EXPECT_EQ(wait_demo(run, 20), 0);
    EXPECT_EQ(screen_state().text(), before);
}

// ---- two monitors: 1920 x 1080 and 1280 x 1024 to its right ----

struct TwoMonitors {
    const char *name;
    const char *set_up, *undo;  // xrandr commands before and after the run
    int switched, untouched;    // index of each monitor's CRTC, left to right
};

void PrintTo(const TwoMonitors &c, std::ostream *os) { *os << c.name; }

class OneOfTwoMonitors : public ::testing::TestWithParam<TwoMonitors> {
protected:
    void TearDown() override
    {
        run_command(GetParam().undo);
        if (bench_is("xorg", 2))
            run_command("xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --output DUMMY1 --mode 1280x1024 "
                        "--right-of DUMMY0");
    }
};

std::vector<std::string> listed_monitors()
{
    std::vector<std::string> lines;
    std::istringstream in(command_output("xrandr --listmonitors"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Sorted by place, left to right.
std::vector<Crtc> shown(const ScreenState &s)
{
    std::vector<Crtc> crtcs = s.crtcs;
    std::sort(crtcs.begin(), crtcs.end(), [](const Crtc &a, const Crtc &b) { return a.x < b.x; });
    return crtcs;
}

TEST_P(OneOfTwoMonitors, OnlyTheDemosMonitorSwitchesAndComesBack)
{
    if (!bench_is("xorg", 2))
        GTEST_SKIP() << "runs on the bench's Xorg with two monitors (tools/bench run --xorg --monitors 2)";
    const TwoMonitors &c = GetParam();
    ASSERT_EQ(run_command(c.set_up), 0);
    ScreenState before = screen_state();
    std::vector<std::string> monitors = listed_monitors();
    ASSERT_EQ(before.text().rfind("3200x1080", 0), 0u) << before.text();
    ASSERT_EQ(shown(before).size(), 2u);

    DemoRun run = start_demo();
    ASSERT_TRUE(wait_for_lines(run, "swap", 3, 60)) << read_file(run.out);
    Window window = demo_window(run);
    sleep_s(0.5);  // the window manager places it
    ScreenState during = screen_state();
    std::vector<Crtc> was = shown(before), is = shown(during);
    ASSERT_EQ(is.size(), 2u) << during.text();
    EXPECT_EQ(during.width, before.width);
    EXPECT_EQ(during.height, before.height);
    const Crtc &other = is[c.untouched], &demo = is[c.switched];
    EXPECT_EQ(other.mode, was[c.untouched].mode) << during.text();
    EXPECT_EQ(other.x, was[c.untouched].x);
    EXPECT_EQ(other.y, was[c.untouched].y);
    EXPECT_EQ(demo.width, 1024) << during.text();
    EXPECT_EQ(demo.height, 768);
    EXPECT_EQ(demo.x, was[c.switched].x);
    EXPECT_EQ(demo.y, was[c.switched].y);

    // The window covers the switched monitor, and the picture fills it.
    Display *d = XOpenDisplay(nullptr);
    XWindowAttributes attr;
    ASSERT_TRUE(XGetWindowAttributes(d, window, &attr));
    int x, y;
    Window child;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    XCloseDisplay(d);
    EXPECT_EQ(to_string(Rect{x, y, attr.width, attr.height}),
              to_string(Rect{demo.x, demo.y, demo.width, demo.height}));
    Shot shot = screenshot("", window, run.dir);
    EXPECT_EQ(to_string(lit_box(shot)), "1024x768+0+0");

    EXPECT_EQ(escape_until_it_ends(run, window, 30), 0) << read_file(run.out);
    EXPECT_EQ(screen_state().text(), before.text());
    EXPECT_EQ(listed_monitors(), monitors);
}

INSTANTIATE_TEST_SUITE_P(
    Xorg, OneOfTwoMonitors,
    ::testing::Values(
        TwoMonitors{"OnTheFirst", "true", "true", 0, 1},
        // The second made the primary one, and given the demo's mode.
        TwoMonitors{"OnTheSecond", "xrandr --addmode DUMMY1 1024x768 && xrandr --output DUMMY1 --primary",
                    "xrandr --output DUMMY0 --primary", 1, 0}),
    [](const auto &info) { return std::string(info.param.name); });
