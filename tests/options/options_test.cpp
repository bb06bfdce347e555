// The demo's options on real X servers: bad input changes nothing and says
// why in one line; --window and --no-mode-switch leave the display mode as
// found; --start T shows the frame a run from 0 shows at T.
#include <gtest/gtest.h>
#include <signal.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "demo_run.h"
#include "screenshot.h"
#include "xserver.h"

namespace {

using Args = std::vector<std::string>;

std::string joined(const Args &args)
{
    std::string s;
    for (const std::string &a : args)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

bool fullscreen_asked(Display *d, Window w)
{
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char *data = nullptr;
    bool asked = false;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &n, &after, &data) == Success && data) {
        Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
        for (unsigned long k = 0; k < n; k++)
            asked = asked || ((Atom *)data)[k] == full;
        XFree(data);
    }
    return asked;
}

std::string mode_text(const ScreenMode &m)
{
    return std::to_string(m.size) + " " + std::to_string(m.rotation) + " " + std::to_string(m.rate);
}

}  // namespace

// Help and version answer at once; every bad input is one line naming the
// problem and giving the usage, status 2, and nothing opened: no window, no
// mode set, the screen as it was.
TEST(Options, HelpVersionAndBadInputOpenNothing)
{
    XServer server("1280x1024", true);
    ASSERT_FALSE(server.display.empty());
    struct Case {
        Args args;
        int status;
        const char *says;
    } cases[] = {
        {{"--help"}, 0, "--no-mode-switch"},
        {{"--version"}, 0, "nimbora "},
        {{"--frob"}, 2, "unknown option: --frob"},
        {{"-w"}, 2, "unknown option: -w"},
        {{"--window", "63x48"}, 2, "--window wants WxH"},
        {{"--window", "64x47"}, 2, "--window wants WxH"},
        {{"--window", "16385x768"}, 2, "--window wants WxH"},
        {{"--window", "800x"}, 2, "--window wants WxH"},
        {{"--window", "800x600x2"}, 2, "--window wants WxH"},
        {{"--window", "wide"}, 2, "unknown option: wide"},
        {{"--start"}, 2, "--start wants a demo time"},
        {{"--start", "soon"}, 2, "--start wants a demo time"},
        {{"--start", "-1"}, 2, "--start wants a demo time"},
        {{"--start", "nan"}, 2, "--start wants a demo time"},
        {{"--start", "100000"}, 2, "--start is past the end of the music"},
        {{"--window", "--no-mode-switch"}, 2, "exclude each other"},
        {{"--mute", "--loop", "extra"}, 2, "unknown option: extra"},
    };
    std::string size_before = screen_size(server.display);
    ScreenMode mode_before = screen_mode(server.display);
    for (const Case &c : cases) {
        SCOPED_TRACE(joined(c.args));
        DemoRun run = start_demo({{"DISPLAY", server.display}}, true, NIMBORA_DEMO_DIR, c.args);
        EXPECT_EQ(wait_demo(run, 20), c.status);
        std::string out = read_file(run.out);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        if (c.status == 2) {
            EXPECT_EQ(lines_of(out).size(), 1u) << out;
            EXPECT_NE(out.find("usage: nimbora"), std::string::npos) << out;
        }
        EXPECT_EQ(read_file(run.log), "") << "opened nothing";
        EXPECT_EQ(screen_size(server.display), size_before);
        EXPECT_EQ(mode_text(screen_mode(server.display)), mode_text(mode_before));
    }
}

// How the window takes a screen that has a real 1024 x 768 mode: only the
// demo's own way switches it; --window gives a plain window of the size
// asked, --no-mode-switch a full-screen one of the screen's size. Each run
// ends with status 0 and leaves the screen as found.
TEST(Options, WindowAndNoModeSwitchLeaveTheModeAsFound)
{
    XServer server("1280x1024", true);
    ASSERT_FALSE(server.display.empty());
    struct Case {
        Args args;
        int w, h;
        bool fullscreen, switches;
    } cases[] = {
        {{}, 1024, 768, true, true},
        {{"--window"}, 1024, 768, false, false},
        {{"--window", "640x400"}, 640, 400, false, false},
        {{"--no-mode-switch"}, 1280, 1024, true, false},
        {{"--mute", "--window", "800x600", "--loop"}, 800, 600, false, false},
    };
    Display *d = XOpenDisplay(server.display.c_str());
    ASSERT_NE(d, nullptr);
    std::string size_before = screen_size(server.display);
    ScreenMode mode_before = screen_mode(server.display);
    for (const Case &c : cases) {
        SCOPED_TRACE(joined(c.args));
        DemoRun run = start_demo({{"DISPLAY", server.display}}, true, NIMBORA_DEMO_DIR, c.args);
        ASSERT_TRUE(wait_for_lines(run, "swap", 3, 60)) << read_file(run.out);
        EXPECT_EQ(screen_size(server.display), c.switches ? "1024x768" : size_before);
        Window w = demo_window(run);
        XWindowAttributes a;
        ASSERT_TRUE(XGetWindowAttributes(d, w, &a));
        EXPECT_EQ(a.width, c.w);
        EXPECT_EQ(a.height, c.h);
        EXPECT_EQ(fullscreen_asked(d, w), c.fullscreen);
        kill(run.pid, SIGTERM);
        EXPECT_EQ(wait_demo(run, 30), 0) << read_file(run.out);
        EXPECT_EQ(count_lines(run, "mode") > 0, c.switches);
        EXPECT_EQ(screen_size(server.display), size_before);
        EXPECT_EQ(mode_text(screen_mode(server.display)), mode_text(mode_before));
    }
    XCloseDisplay(d);
}

// A late start plays the scenes before it unseen: 0.1 s after --start T the
// window shows the frame renderer's frame of T + 0.1, which a run from 0
// shows there. The clock is scripted (after the start, T + 0.1 for every
// frame), so the frame's time is exact.
TEST(Options, StartShowsTheFrameOfARunFromZero)
{
    char tmpl[] = "/tmp/nimbora-start.XXXXXX";
    std::string dir = mkdtemp(tmpl);
    const char *starts[] = {"152.5", "245.5", "300"};
    auto shown = [](const char *t) {
        char text[32];
        snprintf(text, sizeof text, "%g", atof(t) + 0.1);
        return std::string(text);
    };
    std::string times;
    for (const char *t : starts)
        times += " " + shown(t);
    ASSERT_EQ(run_command("cd " NIMBORA_DEMO_DIR " && " NIMBORA_FRAMES " --out " + dir + times +
                          " >/dev/null"), 0);
    for (const char *t : starts) {
        SCOPED_TRACE(t);
        DemoRun run = start_demo({{"LD_PRELOAD", std::string(NIMBORA_OBSERVE_LIB) + ":" + NIMBORA_E2E_SHIM},
                                  {"NIMBORA_E2E_TIMES", "0 0.1"},
                                  {"NIMBORA_E2E_LOG", "/dev/null"}},
                                 true, NIMBORA_DEMO_DIR, {"--start", t, "--mute"});
        ASSERT_TRUE(wait_for_lines(run, "swap", 5, 180)) << read_file(run.out);
        Shot shot = screenshot("", demo_window(run), run.dir);
        ASSERT_EQ(shot.width, 1024);
        ASSERT_EQ(shot.height, 768);
        double db = psnr_of_shot(shot, dir + "/" + shown(t) + ".png");
        printf("--start %s: the window at %s s against the renderer's frame: %.1f dB\n", t,
               shown(t).c_str(), db);
        fflush(stdout);  // before the next demo forks with a copy of the buffer
        EXPECT_GE(db, 35.0);
        kill(run.pid, SIGTERM);
        EXPECT_EQ(wait_demo(run, 30), 0);
    }
    remove_dir(dir);
}
