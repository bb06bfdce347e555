// The frame loop of the real demo on the bench's X server: how it ends, and
// what its event drain does with bursts of input sent the way a user's
// would arrive (XTest).
#include <gtest/gtest.h>
#include <signal.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

#include "demo_run.h"
#include "x_user.h"

namespace {

struct Bench {
    Display *display = XOpenDisplay(nullptr);
    ~Bench() { if (display) XCloseDisplay(display); }
    unsigned code(KeySym sym) { return XKeysymToKeycode(display, sym); }
    void key(KeySym sym, bool down) { XTestFakeKeyEvent(display, code(sym), down, 0); }
    void tap(KeySym sym) { key(sym, true); key(sym, false); }
    void click() { XTestFakeButtonEvent(display, 1, True, 0); XTestFakeButtonEvent(display, 1, False, 0); }
    void flush() { XSync(display, False); }
};

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Starts the demo and waits for its first frames.
DemoRun running_demo(const std::vector<std::pair<std::string, std::string>> &env = {})
{
    DemoRun run = start_demo(env);
    EXPECT_TRUE(wait_for_lines(run, "swap", 3, 30)) << read_file(run.out);
    return run;
}

// Waits for the next swap, then a little more, so that the demo is inside
// its slowed swap and the burst sent now is queued whole for the next drain.
void wait_inside_swap(const DemoRun &run)
{
    int swaps = count_lines(run, "swap");
    wait_for_lines(run, "swap", swaps + 1, 10);
    sleep_ms(60);
}

// Index of the first line at or after from that equals text; -1 if none.
int find_line(const std::vector<std::string> &lines, const std::string &text, int from = 0)
{
    for (int i = from; i < (int)lines.size(); i++)
        if (lines[i] == text)
            return i;
    return -1;
}

}  // namespace

struct EscapeCase {
    const char *name;
    KeySym modifier;  // NoSymbol: Escape alone
    bool lock;        // a locking modifier: toggled on before, off after
};

void PrintTo(const EscapeCase &c, std::ostream *os) { *os << c.name; }

class EscapeEnds : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeEnds, WithStatusZero)
{
    Bench x;
    ASSERT_NE(x.display, nullptr);
    DemoRun run = running_demo();
    const EscapeCase &c = GetParam();
    if (c.lock)
        x.tap(c.modifier);
    else if (c.modifier != NoSymbol)
        x.key(c.modifier, true);
    x.tap(XK_Escape);
    if (c.lock)
        x.tap(c.modifier);
    else if (c.modifier != NoSymbol)
        x.key(c.modifier, false);
    x.flush();
    EXPECT_EQ(wait_demo(run, 20), 0) << read_file(run.out);
}

INSTANTIATE_TEST_SUITE_P(Keys, EscapeEnds,
                         ::testing::Values(EscapeCase{"Plain", NoSymbol, false},
                                           EscapeCase{"ShiftHeld", XK_Shift_L, false},
                                           EscapeCase{"CapsLockOn", XK_Caps_Lock, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EventDrain, DrainsWhatFollowsEscapeThenSwapsOneMoreFrame)
{
    Bench x;
    DemoRun run = running_demo({{"NIMBORA_OBSERVE_SWAP_MS", "250"}});
    wait_inside_swap(run);
    x.tap(XK_a);
    x.tap(XK_Escape);
    x.click();
    x.tap(XK_b);
    x.flush();
    ASSERT_EQ(wait_demo(run, 20), 0) << read_file(run.out);

    auto lines = log_lines(run);
    int escape = find_line(lines, "event 2 " + std::to_string(x.code(XK_Escape)));
    ASSERT_GE(escape, 0);
    int after_b = find_line(lines, "event 2 " + std::to_string(x.code(XK_b)), escape);
    int button = find_line(lines, "event 4", escape);
    EXPECT_GT(after_b, escape) << "the key behind Escape was not drained";
    EXPECT_GT(button, escape) << "the button behind Escape was not drained";
    int swaps_after = 0, last_swap = -1;
    for (int i = escape; i < (int)lines.size(); i++)
        if (lines[i].rfind("swap", 0) == 0)
            swaps_after++, last_swap = i;
    EXPECT_EQ(swaps_after, 1) << "exactly one more frame after Escape";
    EXPECT_GT(last_swap, after_b);
}

TEST(EventDrain, OtherInputIsIgnored)
{
    Bench x;
    DemoRun run = running_demo();
    x.tap(XK_a);
    x.tap(XK_space);
    x.tap(XK_Return);
    x.click();
    XTestFakeButtonEvent(x.display, 1, True, 0);
    XTestFakeMotionEvent(x.display, -1, 300, 300, 0);
    XTestFakeMotionEvent(x.display, -1, 500, 400, 0);
    XTestFakeButtonEvent(x.display, 1, False, 0);
    x.flush();
    int swaps = count_lines(run, "swap");
    EXPECT_TRUE(wait_for_lines(run, "swap", swaps + 5, 10)) << "the demo stopped drawing";
    EXPECT_EQ(wait_demo(run, 0.2), -1) << "the demo ended on input other than Escape";
}

TEST(EventDrain, ExposeEndsThePassDrain)
{
    Bench x;
    DemoRun run = running_demo({{"NIMBORA_OBSERVE_SWAP_MS", "250"}});
    Window window = demo_window(run);
    ASSERT_NE(window, 0u);
    wait_inside_swap(run);
    x.tap(XK_a);
    XClearArea(x.display, window, 0, 0, 0, 0, True);  // an Expose for the demo
    x.tap(XK_b);
    x.flush();
    sleep_ms(700);
    x.tap(XK_Escape);
    x.flush();
    ASSERT_EQ(wait_demo(run, 20), 0);

    auto lines = log_lines(run);
    int expose = find_line(lines, "event 12");
    ASSERT_GE(expose, 0);
    int b = find_line(lines, "event 2 " + std::to_string(x.code(XK_b)), expose);
    ASSERT_GT(b, expose);
    bool swapped_between = false;
    for (int i = expose; i < b; i++)
        swapped_between |= lines[i].rfind("swap", 0) == 0;
    EXPECT_TRUE(swapped_between) << "the event behind Expose was read in the same pass";
}

// A signal during the start-up: the load stops at the next asset (before
// the programs), nothing is drawn, and the teardown follows.
TEST(Stop, FlagClearedDuringStartUpEndsTheLoadAndDrawsNoFrame)
{
    DemoRun run = start_demo({{"NIMBORA_OBSERVE_SIGNAL_AT_MAP", std::to_string(SIGTERM)}});
    EXPECT_EQ(wait_demo(run, 30), 0) << read_file(run.out);
    EXPECT_EQ(count_lines(run, "map"), 1);
    EXPECT_EQ(count_lines(run, "link"), 0);
    EXPECT_EQ(count_lines(run, "swap"), 0);
}

class SignalEnds : public ::testing::TestWithParam<int> {};

TEST_P(SignalEnds, LikeEscape)
{
    DemoRun run = running_demo();
    kill(run.pid, GetParam());
    EXPECT_EQ(wait_demo(run, 20), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEnds, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto &info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// A second signal ends the process at once, the way that signal does by
// default, wherever the demo is stuck; the first one only asks it to stop.
struct SecondSignal {
    const char *name;
    const char *hang;  // where the demo hangs: "load" or "teardown"
    int first, second;
};

void PrintTo(const SecondSignal &c, std::ostream *os) { *os << c.name; }

class SecondSignalEnds : public ::testing::TestWithParam<SecondSignal> {};

TEST_P(SecondSignalEnds, AtOnceWithTheSignalsDefaultAction)
{
    const SecondSignal &c = GetParam();
    DemoRun run = start_demo({{"NIMBORA_OBSERVE_HANG", c.hang}});
    if (std::string(c.hang) == "load") {
        ASSERT_TRUE(wait_for_lines(run, "hang", 1, 30)) << read_file(run.out);
        kill(run.pid, c.first);
        // Written once the handler has returned: the first signal ended nothing.
        ASSERT_TRUE(wait_for_lines(run, "woken", 1, 10));
    } else {
        ASSERT_TRUE(wait_for_lines(run, "swap", 3, 30)) << read_file(run.out);
        kill(run.pid, c.first);  // ends the run like Escape, into the teardown
        ASSERT_TRUE(wait_for_lines(run, "hang", 1, 10)) << read_file(run.out);
    }
    kill(run.pid, c.second);
    EXPECT_EQ(wait_demo(run, 10), 128 + c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SecondSignalEnds,
    ::testing::Values(SecondSignal{"IntThenIntDuringLoad", "load", SIGINT, SIGINT},
                      SecondSignal{"TermThenHupDuringLoad", "load", SIGTERM, SIGHUP},
                      SecondSignal{"HupThenIntDuringTeardown", "teardown", SIGHUP, SIGINT},
                      SecondSignal{"TermThenTermDuringTeardown", "teardown", SIGTERM, SIGTERM}),
    [](const auto &info) { return std::string(info.param.name); });

// The working directory is not the demo's folder: it finds its files in its
// own folder, says nothing, and plays with all of them. A folder is the
// demo's only with both data/ and shaders/ in it (a home folder may have a
// data/ of its own), and a working directory deleted since it was entered
// still leaves the demo's own folder to look in.
struct Elsewhere {
    const char *name;
    const char *make;  // shell lines that make $W, the working directory
    bool deleted;      // $W is removed once the demo's shell has entered it
};

void PrintTo(const Elsewhere &c, std::ostream *os) { *os << c.name; }

class FilesFound : public ::testing::TestWithParam<Elsewhere> {};

TEST_P(FilesFound, BesideTheBinaryFromAnyFolder)
{
    const Elsewhere &c = GetParam();
    char tmpl[] = "/tmp/nimbora-elsewhere.XXXXXX";
    std::string work = mkdtemp(tmpl);
    ASSERT_EQ(run_command("W='" + work + "/w' && mkdir \"$W\" && " + c.make), 0);
    DemoRun run;
    run.log = work + "/observe.log";
    run.out = work + "/stdout.txt";
    DemoLaunch how;
    how.dir = "/";
    how.out = run.out;
    how.env = {{"LD_PRELOAD", NIMBORA_OBSERVE_LIB}, {"NIMBORA_OBSERVE_LOG", run.log}};
    how.run_under = {"/bin/sh", "-c",
                     std::string("cd \"$0\" && ") + (c.deleted ? "rmdir \"$0\" && " : "") + "exec \"$1\"",
                     work + "/w"};
    run.pid = launch_demo(how);
    ASSERT_TRUE(wait_for_lines(run, "swap", 3, 30)) << read_file(run.out);
    kill(run.pid, SIGTERM);
    EXPECT_EQ(wait_demo(run, 20), 0);
    EXPECT_EQ(read_file(run.out), "") << "started from " << c.name;
    run_command("rm -rf '" + work + "'");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FilesFound,
    ::testing::Values(Elsewhere{"Root", "cd / && rmdir \"$W\" && ln -s / \"$W\"", false},
                      Elsewhere{"Empty", "true", false},
                      Elsewhere{"UnrelatedData", "mkdir \"$W/data\" && echo notes >\"$W/data/todo.txt\"", false},
                      Elsewhere{"ShadersAlone", "mkdir \"$W/shaders\"", false},
                      Elsewhere{"Deleted", "true", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Stop, CloseRequestEndsLikeEscape)
{
    DemoRun run = running_demo();
    EXPECT_TRUE(request_close("", demo_window(run)));
    EXPECT_EQ(wait_demo(run, 20), 0);
}

TEST(Stop, NoDisplayIsOneLineAndStatusOne)
{
    DemoRun run = start_demo({{"DISPLAY", ""}}, false);
    EXPECT_EQ(wait_demo(run, 10), 1);
    EXPECT_EQ(read_file(run.out), "x11: cannot open the X display (is DISPLAY set?)\n");
}
