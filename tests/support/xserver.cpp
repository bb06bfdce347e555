/*
 * Starts a private Xvfb, optionally with a mode helper as its client, and queries or switches
 * display modes through RandR. The constructor waits on a pipe for the display number before it
 * starts the helper, then on a second pipe for the helper's word, so the steps must stay in this
 * order. The free functions share no state with XServer: they take a display name and open a short
 * connection of their own for each call.
 */
#include "xserver.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

XServer::XServer(const char *size, bool add_mode, bool glx, const std::vector<int> &rates)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    xvfb = fork();
    if (xvfb == 0) {
        dup2(fds[1], 3);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        std::string screen = std::string(size) + "x24";
        // -noreset: the tests' short connections must not reset it between them.
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "+extension", "RANDR", glx ? "+extension" : "-extension", "GLX", (char *)nullptr);
        // Reached only if exec fails; _exit leaves out the exit handlers and buffered output
        // copied from the parent.
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read below would wait forever if Xvfb
    // died without writing.
    close(fds[1]);
    char buf[16] = {};
    ssize_t got = read(fds[0], buf, sizeof buf - 1);  // the display number, once it listens
    close(fds[0]);
    if (got <= 0)
        return;
    // The number arrives with a newline: "99\n" becomes ":99".
    display = ":" + std::string(buf, strcspn(buf, "\n"));
    if (!add_mode)
        return;
    int out[2];
    if (pipe(out) != 0)
        return;
    helper = fork();
    if (helper == 0) {
        dup2(out[1], 1);
        setenv("DISPLAY", display.c_str(), 1);
        std::vector<std::string> args = {"nimbora-modehelper", "1024", "768"};
        for (int rate : rates)
            args.push_back(std::to_string(rate));
        // These pointers lead into the strings of args, so they are collected only after its last
        // push_back, which could move them.
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(NIMBORA_MODEHELPER, argv.data());
        _exit(127);
    }
    // As above, this lets the read end if the helper exits without a word.
    close(out[1]);
    char ready[8] = {};
    got = read(out[0], ready, sizeof ready - 1);  // "ready" once the mode is listed
    close(out[0]);
}

XServer::~XServer()
{
    // The helper goes first, being a client of the server. A pid still at -1 must be skipped,
    // because kill(-1) signals every process the user may signal. Waiting reaps the child, so no
    // zombie is left.
    for (pid_t p : {helper, xvfb})
        if (p > 0) {
            kill(p, SIGTERM);
            waitpid(p, nullptr, 0);
        }
}

std::string screen_size(const std::string &display)
{
    Display *d = XOpenDisplay(display.c_str());
    if (!d)
        return "";
    XRRScreenConfiguration *conf = XRRGetScreenInfo(d, DefaultRootWindow(d));
    std::string text;
    if (conf) {
        Rotation rotation;
        SizeID current = XRRConfigCurrentConfiguration(conf, &rotation);
        int n = 0;
        XRRScreenSize *sizes = XRRConfigSizes(conf, &n);
        // sizes points into conf, so the text is built before conf is freed.
        if (current < n)
            text = std::to_string(sizes[current].width) + "x" + std::to_string(sizes[current].height);
        XRRFreeScreenConfigInfo(conf);
    }
    XCloseDisplay(d);
    return text;
}

namespace {

// Runs what with a connection and the screen configuration of display.
template <typename F> bool with_config(const std::string &display, F what)
{
    Display *d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!d)
        return false;
    XRRScreenConfiguration *conf = XRRGetScreenInfo(d, DefaultRootWindow(d));
    if (conf) {
        // Runs only when both the connection and the configuration were obtained. The callers
        // below ignore the return value and preset their answer instead, so failure shows as size
        // -1, an empty list or a non-zero status.
        what(d, conf);
        XRRFreeScreenConfigInfo(conf);
    }
    XCloseDisplay(d);
    return conf != nullptr;
}

}  // namespace

ScreenMode screen_mode(const std::string &display)
{
    ScreenMode mode;
    with_config(display, [&](Display *, XRRScreenConfiguration *conf) {
        Rotation rotation;
        mode.size = XRRConfigCurrentConfiguration(conf, &rotation);
        mode.rotation = rotation;
        mode.rate = XRRConfigCurrentRate(conf);
    });
    return mode;
}

std::vector<int> size_indices(const std::string &display, int width, int height)
{
    std::vector<int> found;
    with_config(display, [&](Display *d, XRRScreenConfiguration *) {
        int n = 0;
        XRRScreenSize *sizes = XRRSizes(d, DefaultScreen(d), &n);
        for (int i = 0; i < n; i++)
            if (sizes[i].width == width && sizes[i].height == height)
                found.push_back(i);
    });
    return found;
}

std::vector<int> size_rates(const std::string &display, int size)
{
    std::vector<int> rates;
    with_config(display, [&](Display *d, XRRScreenConfiguration *) {
        int n = 0;
        short *list = XRRRates(d, DefaultScreen(d), size, &n);
        // The list belongs to Xlib's data for this connection, so it is copied before the
        // connection closes.
        rates.assign(list, list + n);
    });
    return rates;
}

bool set_screen_mode(const std::string &display, int size, int rate)
{
    // RandR reports success as 0, so starting at 1 makes an unopened display count as failure.
    Status status = 1;
    with_config(display, [&](Display *d, XRRScreenConfiguration *conf) {
        Rotation rotation;
        // Reads the rotation in force, so that the switch changes only size and rate.
        XRRConfigCurrentConfiguration(conf, &rotation);
        status = XRRSetScreenConfigAndRate(d, conf, DefaultRootWindow(d), size, rotation,
                                           (short)rate, CurrentTime);
    });
    return status == 0;
}
