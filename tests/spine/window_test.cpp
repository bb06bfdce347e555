// The demo's window and display mode, inspected from another client of the
// real X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <GL/glx.h>

#include <string>
#include <thread>

#include "demo_run.h"
#include "xserver.h"

namespace {

std::vector<Atom> atom_list(Display *d, Window w, const char *property)
{
    std::vector<Atom> atoms;
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 64, False, XA_ATOM, &type,
                           &format, &n, &after, &data) == Success && data) {
        atoms.assign((Atom *)data, (Atom *)data + n);
        XFree(data);
    }
    return atoms;
}

bool has_atom(Display *d, Window w, const char *property, const char *value)
{
    for (Atom a : atom_list(d, w, property))
        if (a == XInternAtom(d, value, False))
            return true;
    return false;
}

}  // namespace

TEST(Window, FullScreenAtTheOriginWithTheDemosAttributes)
{
    Display *d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    DemoRun run = start_demo();
    ASSERT_TRUE(wait_for_lines(run, "swap", 5, 30)) << read_file(run.out);
    Window w = demo_window(run);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the window manager settle

    XWindowAttributes attr;
    ASSERT_TRUE(XGetWindowAttributes(d, w, &attr));
    int x, y;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(attr.width, 1024);
    EXPECT_EQ(attr.height, 768);
    EXPECT_EQ(attr.border_width, 0);
    long wanted = KeyPressMask | ButtonPressMask | Button1MotionMask | ExposureMask |
                  StructureNotifyMask;
    EXPECT_EQ(attr.all_event_masks & wanted, wanted);

    // The full-screen state, set before the window was mapped, and kept by the window manager.
    EXPECT_TRUE(has_atom(d, w, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"));
    auto lines = log_lines(run);
    int property = -1, map = -1;
    for (int i = 0; i < (int)lines.size(); i++) {
        if (lines[i] == "property _NET_WM_STATE" && property < 0)
            property = i;
        if (lines[i].rfind("map ", 0) == 0 && map < 0)
            map = i;
    }
    EXPECT_GE(property, 0);
    EXPECT_LT(property, map);
    EXPECT_TRUE(has_atom(d, w, "WM_PROTOCOLS", "WM_DELETE_WINDOW"));

    // The visual: double-buffered RGBA with a depth buffer.
    XVisualInfo templ = {};
    templ.visualid = XVisualIDFromVisual(attr.visual);
    int n = 0;
    XVisualInfo *vi = XGetVisualInfo(d, VisualIDMask, &templ, &n);
    ASSERT_TRUE(vi && n == 1);
    int doublebuffer = 0, rgba = 0, depth = 0;
    glXGetConfig(d, vi, GLX_DOUBLEBUFFER, &doublebuffer);
    glXGetConfig(d, vi, GLX_RGBA, &rgba);
    glXGetConfig(d, vi, GLX_DEPTH_SIZE, &depth);
    EXPECT_TRUE(doublebuffer);
    EXPECT_TRUE(rgba);
    EXPECT_GE(depth, 12);
    XFree(vi);

    // The cursor over the window is fully transparent.
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 512, 384);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XFixesCursorImage *cursor = XFixesGetCursorImage(d);
    ASSERT_NE(cursor, nullptr);
    unsigned long opaque = 0;
    for (int i = 0; i < cursor->width * cursor->height; i++)
        opaque += (cursor->pixels[i] >> 24) != 0;
    EXPECT_EQ(opaque, 0u);
    XFree(cursor);

    kill(run.pid, SIGTERM);
    EXPECT_EQ(wait_demo(run, 20), 0);
    XCloseDisplay(d);
}

// ---- display modes, on X servers of our own with sizes of our choosing ----

struct ModeCase {
    const char *name;
    const char *screen;
    bool add_mode;           // give the server 1024 x 768 modes
    std::vector<int> rates;  // at these rates, in this order (none: 60 Hz)
    int start_rate;          // -1: the server's own mode; else 1024 x 768 at rates[start_rate]
    int stop;                // 0: Escape; else the signal that ends the run
};

void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.name; }

class DisplayMode : public ::testing::TestWithParam<ModeCase> {};

std::string mode_line(int size, int rotation, int rate)
{
    return "mode " + std::to_string(size) + " " + std::to_string(rotation) + " " +
           std::to_string(rate);
}

std::string mode_text(const ScreenMode &m) { return mode_line(m.size, m.rotation, m.rate); }

// The calls are checked argument by argument against the server's own lists:
// every size index of 1024 x 768, each at the first rate listed for it, with
// the rotation in force; at exit the size, rotation and rate saved at start.
TEST_P(DisplayMode, SwitchedWhereItExistsAndRestoredAtExit)
{
    const ModeCase &c = GetParam();
    XServer server(c.screen, c.add_mode, true, c.rates);
    ASSERT_FALSE(server.display.empty());
    ASSERT_EQ(screen_size(server.display), c.screen);
    std::vector<int> sizes = size_indices(server.display, 1024, 768);
    ASSERT_EQ(sizes.empty(), !c.add_mode && std::string(c.screen) != "1024x768");
    if (c.start_rate >= 0) {
        ASSERT_TRUE(set_screen_mode(server.display, sizes.back(), c.rates[c.start_rate]));
    }
    ScreenMode before = screen_mode(server.display);
    std::vector<std::string> expected;
    ScreenMode during = before;
    for (int size : sizes) {
        std::vector<int> rates = size_rates(server.display, size);
        ASSERT_FALSE(rates.empty());
        expected.push_back(mode_line(size, before.rotation, rates[0]));
        during = ScreenMode{size, before.rotation, rates[0]};
    }
    expected.push_back(mode_text(before));

    DemoRun run = start_demo({{"DISPLAY", server.display}});
    ASSERT_TRUE(wait_for_lines(run, "swap", 3, 30)) << read_file(run.out);
    EXPECT_EQ(mode_text(screen_mode(server.display)), mode_text(during));
    if (c.stop) {
        kill(run.pid, c.stop);
    } else {
        Display *d = XOpenDisplay(server.display.c_str());
        XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 100, 100);  // focus follows the pointer
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Escape), True, 0);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Escape), False, 0);
        XSync(d, False);
        XCloseDisplay(d);
    }
    EXPECT_EQ(wait_demo(run, 20), 0) << read_file(run.out);
    EXPECT_EQ(mode_text(screen_mode(server.display)), mode_text(before));
    std::vector<std::string> calls;
    for (const std::string &line : log_lines(run))
        if (line.rfind("mode ", 0) == 0)
            calls.push_back(line);
    EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DisplayMode,
    ::testing::Values(ModeCase{"SwitchedThenEscape", "1280x1024", true, {}, -1, 0},
                      ModeCase{"SwitchedThenSigterm", "1280x1024", true, {}, -1, SIGTERM},
                      // Neither the highest rate nor the last: the first listed.
                      ModeCase{"FirstRateListed", "1280x1024", true, {50, 75, 60}, -1, 0},
                      // Set again at its first rate; the second comes back at exit.
                      ModeCase{"CurrentAtItsSecondRate", "1280x1024", true, {60, 50}, 1, SIGINT},
                      ModeCase{"SizeMissingStaysAsItIs", "1280x1024", false, {}, -1, 0},
                      ModeCase{"AlreadyCurrent", "1024x768", false, {}, -1, SIGINT}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DisplayModeRefused, XErrorIsPrintedAndTheDemoGoesOn)
{
    XServer server("1280x1024", true);
    ASSERT_FALSE(server.display.empty());
    DemoRun run = start_demo({{"DISPLAY", server.display}, {"NIMBORA_OBSERVE_REFUSED_RATE", "77"}});
    ASSERT_TRUE(wait_for_lines(run, "swap", 3, 30)) << read_file(run.out);
    EXPECT_EQ(screen_size(server.display), "1280x1024");
    int swaps = count_lines(run, "swap");
    EXPECT_TRUE(wait_for_lines(run, "swap", swaps + 3, 10)) << "the demo stopped drawing";
    kill(run.pid, SIGTERM);
    EXPECT_EQ(wait_demo(run, 20), 0);
    EXPECT_EQ(screen_size(server.display), "1280x1024");
    std::string out = read_file(run.out);
    EXPECT_NE(out.find("x11: X error: BadValue"), std::string::npos) << out;
    EXPECT_EQ(count_lines(run, "mode"), 2) << "a switch and a restore";
}
