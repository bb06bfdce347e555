// The display mode: one monitor of several, and the watcher.
#include "qx_x11_mode.h"

#include "qx_x11.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

// ---- module globals ----
static ScreenSwitch qx_monitor_switch;         // the CRTC SwitchOneMonitor changed
static bool qx_monitor_switched;               // ... when it changed one
// The watcher's pipes, from the demo's side; -1 when there is no watcher.
// Read by RestoreSceneFromSignal, so written whole, in one store.
static volatile sig_atomic_t qx_watch_to = -1;    // the demo writes here
static volatile sig_atomic_t qx_watch_from = -1;  // the watcher answers here

// What the demo tells its watcher, one byte each.
enum : char { WATCH_RESTORED = 'R', WATCH_RESTORE_NOW = 'N', WATCH_DONE = 'D' };

// ---- one monitor of several ----

static bool crtc_active(const XRRCrtcInfo *crtc) { return crtc && crtc->mode != None && crtc->noutput > 0; }

// The first mode of the output's list of that size: its first rate.
static RRMode first_mode(XRRScreenResources *res, XRROutputInfo *output, int width, int height)
{
    for (int i = 0; i < output->nmode; i++)
        for (int k = 0; k < res->nmode; k++)
            if (res->modes[k].id == output->modes[i] && (int)res->modes[k].width == width &&
                (int)res->modes[k].height == height)
                return output->modes[i];
    return None;
}

// The monitor the window will be on: the primary output's, else the one
// that holds the window's corner (the window is not yet placed), else the
// first that shows anything.
static RRCrtc chosen_crtc(Display *d, Window root, XRRScreenResources *res, int wx, int wy)
{
    RRCrtc primary = None, corner = None, first = None;
    RROutput primary_output = XRRGetOutputPrimary(d, root);
    for (int i = 0; i < res->ncrtc; i++) {
        XRRCrtcInfo *crtc = XRRGetCrtcInfo(d, res, res->crtcs[i]);
        if (crtc_active(crtc)) {
            if (first == None)
                first = res->crtcs[i];
            if (corner == None && wx >= crtc->x && wy >= crtc->y && wx < crtc->x + (int)crtc->width &&
                wy < crtc->y + (int)crtc->height)
                corner = res->crtcs[i];
            for (int k = 0; k < crtc->noutput; k++)
                if (crtc->outputs[k] == primary_output)
                    primary = res->crtcs[i];
        }
        if (crtc)
            XRRFreeCrtcInfo(crtc);
    }
    return primary != None ? primary : corner != None ? corner : first;
}

static int active_crtcs(Display *d, XRRScreenResources *res)
{
    int active = 0;
    for (int i = 0; i < res->ncrtc; i++) {
        XRRCrtcInfo *crtc = XRRGetCrtcInfo(d, res, res->crtcs[i]);
        active += crtc_active(crtc);
        if (crtc)
            XRRFreeCrtcInfo(crtc);
    }
    return active;
}

// The window asks to stay where it is put, so that the window manager makes
// it full screen on that monitor.
static void place_window(Display *d, Window window, int x, int y)
{
    XMoveWindow(d, window, x, y);
    XSizeHints *hints = XAllocSizeHints();
    if (!hints)
        return;
    hints->flags = USPosition | PPosition;
    hints->x = x;
    hints->y = y;
    XSetWMNormalHints(d, window, hints);
    XFree(hints);
}

// Reads the CRTC's state into change; false when it cannot be read.
static bool save_crtc(Display *d, XRRScreenResources *res, RRCrtc id, ScreenSwitch *change)
{
    XRRCrtcInfo *crtc = XRRGetCrtcInfo(d, res, id);
    if (!crtc_active(crtc) || crtc->noutput > (int)(sizeof change->outputs / sizeof *change->outputs)) {
        if (crtc)
            XRRFreeCrtcInfo(crtc);
        return false;
    }
    *change = ScreenSwitch{};
    change->one_crtc = true;
    change->crtc = id;
    change->mode = crtc->mode;
    change->x = crtc->x;
    change->y = crtc->y;
    change->crtc_rotation = crtc->rotation;
    change->noutputs = crtc->noutput;
    for (int k = 0; k < crtc->noutput; k++)
        change->outputs[k] = crtc->outputs[k];
    XRRFreeCrtcInfo(crtc);
    return true;
}

static Status set_crtc(Display *d, XRRScreenResources *res, const ScreenSwitch &change, RRMode mode)
{
    return XRRSetCrtcConfig(d, res, change.crtc, CurrentTime, change.x, change.y, mode,
                            change.crtc_rotation, (RROutput *)change.outputs, change.noutputs);
}

bool SwitchOneMonitor(Window window, int width, int height)
{
    Display *d = qx_display;
    int major = 0, minor = 0;
    if (!XRRQueryVersion(d, &major, &minor) || major < 1 || (major == 1 && minor < 3))
        return false;
    Window root = DefaultRootWindow(d);
    XRRScreenResources *res = XRRGetScreenResourcesCurrent(d, root);
    if (!res)
        return false;
    if (active_crtcs(d, res) < 2) {
        XRRFreeScreenResources(res);
        return false;
    }
    int wx = 0, wy = 0;
    Window child;
    XTranslateCoordinates(d, window, root, 0, 0, &wx, &wy, &child);
    ScreenSwitch change;
    if (save_crtc(d, res, chosen_crtc(d, root, res, wx, wy), &change)) {
        XRROutputInfo *output = XRRGetOutputInfo(d, res, change.outputs[0]);
        change.demo_mode = output ? first_mode(res, output, width, height) : None;
        if (output)
            XRRFreeOutputInfo(output);
        if (change.demo_mode != None) {
            if (change.demo_mode != change.mode)
                StartWatcher(change);
            if (set_crtc(d, res, change, change.demo_mode) == RRSetConfigSuccess) {
                qx_monitor_switch = change;
                qx_monitor_switched = true;
                place_window(d, window, change.x, change.y);
            } else {
                printf("x11: the monitor's mode could not be set; it stays as it is\n");
                StopWatcher();
            }
        }
    }
    XRRFreeScreenResources(res);
    return true;
}

// Puts the CRTC back as it was, only while it still shows the demo's mode:
// one that the user has set otherwise since is left as the user set it.
static void put_crtc_back(Display *d, const ScreenSwitch &change)
{
    XRRScreenResources *res = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
    if (!res)
        return;
    XRRCrtcInfo *crtc = XRRGetCrtcInfo(d, res, change.crtc);
    if (crtc && crtc->mode == change.demo_mode)
        set_crtc(d, res, change, change.mode);
    if (crtc)
        XRRFreeCrtcInfo(crtc);
    XRRFreeScreenResources(res);
    XSync(d, False);
}

// The whole screen back, only while it still has the demo's size and rate.
static void put_screen_back(Display *d, const ScreenSwitch &change)
{
    Window root = DefaultRootWindow(d);
    XRRScreenConfiguration *conf = XRRGetScreenInfo(d, root);
    if (!conf)
        return;
    Rotation rotation;
    if (XRRConfigCurrentConfiguration(conf, &rotation) == change.demo_size &&
        XRRConfigCurrentRate(conf) == change.demo_rate)
        XRRSetScreenConfigAndRate(d, conf, root, change.size, change.rotation, change.rate, CurrentTime);
    XRRFreeScreenConfigInfo(conf);
    XSync(d, False);
}

void RestoreOneMonitor()
{
    if (!qx_monitor_switched)
        return;
    put_crtc_back(qx_display, qx_monitor_switch);
    qx_monitor_switched = false;
}

// ---- the watcher ----

static int watcher_io_error(Display *) { _exit(0); }
static int watcher_x_error(Display *, XErrorEvent *) { return 0; }

// The watcher's whole life, in the child: its own connection, no GL, and
// nothing of the demo's but the pipes. The terminal's signals go to the
// whole process group: the watcher waits them out for the demo's end.
[[noreturn]] static void watch(const char *display_name, int from_demo, int to_demo,
                               const ScreenSwitch &change)
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP})
        signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int fd = 3; fd < 1024; fd++)  // the demo's X connection, devices, files
        if (fd != from_demo && fd != to_demo)
            close(fd);
    prctl(PR_SET_NAME, "nimbora-watch");
    Display *d = XOpenDisplay(display_name);
    if (!d)
        _exit(0);
    XSetIOErrorHandler(watcher_io_error);
    XSetErrorHandler(watcher_x_error);
    for (;;) {
        char said;
        ssize_t n = read(from_demo, &said, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 1 && said == WATCH_RESTORED)
            _exit(0);
        if (n == 1 && said != WATCH_RESTORE_NOW)
            continue;
        if (change.one_crtc)
            put_crtc_back(d, change);
        else
            put_screen_back(d, change);
        if (n == 1) {  // the demo ends at once once it is told
            char done = WATCH_DONE;
            ssize_t ignored = write(to_demo, &done, 1);
            (void)ignored;
            continue;
        }
        printf("x11: the demo ended without setting the display mode back; its watcher did\n");
        fflush(stdout);
        _exit(0);
    }
}

void StartWatcher(const ScreenSwitch &change)
{
    int to_watcher[2], from_watcher[2];
    if (pipe2(to_watcher, O_CLOEXEC) != 0)
        return;
    if (pipe2(from_watcher, O_CLOEXEC) != 0) {
        close(to_watcher[0]);
        close(to_watcher[1]);
        return;
    }
    fflush(stdout);  // what the demo printed is not printed again by the watcher
    const char *name = DisplayString(qx_display);
    pid_t pid = fork();
    if (pid == 0) {
        close(to_watcher[1]);
        close(from_watcher[0]);
        watch(name, to_watcher[0], from_watcher[1], change);
    }
    close(to_watcher[0]);
    close(from_watcher[1]);
    if (pid < 0) {
        close(to_watcher[1]);
        close(from_watcher[0]);
        return;
    }
    qx_watch_to = to_watcher[1];
    qx_watch_from = from_watcher[0];
}

// The size that SetScreenSize's walk leaves in force (the last of that size
// with a rate), at its first rate: what the watcher finds while the demo runs.
void WatchWholeScreen(int width, int height)
{
    ScreenSwitch change = {};
    change.size = change.demo_size = qx_orig_size;
    change.rate = change.demo_rate = qx_orig_rate;
    change.rotation = qx_rotation;
    int nsizes = 0;
    XRRScreenSize *sizes = XRRSizes(qx_display, qx_visual->screen, &nsizes);
    for (int i = 0; i < nsizes; i++) {
        int nrates = 0;
        short *rates = XRRRates(qx_display, qx_visual->screen, i, &nrates);
        if (sizes[i].width == width && sizes[i].height == height && nrates > 0) {
            change.demo_size = i;
            change.demo_rate = rates[0];
        }
    }
    if (change.demo_size != change.size || change.demo_rate != change.rate)
        StartWatcher(change);
}

void StopWatcher()
{
    int to = qx_watch_to, from = qx_watch_from;
    qx_watch_to = -1;
    qx_watch_from = -1;
    if (to >= 0) {
        char restored = WATCH_RESTORED;
        ssize_t ignored = write(to, &restored, 1);
        (void)ignored;
        close(to);
    }
    if (from >= 0)
        close(from);
}

// Only write, poll and read: all three may be called from a signal handler.
void RestoreSceneFromSignal()
{
    int to = qx_watch_to, from = qx_watch_from;
    if (to < 0 || from < 0)
        return;
    char now = WATCH_RESTORE_NOW;
    if (write(to, &now, 1) != 1)
        return;
    struct pollfd answer = {from, POLLIN, 0};
    if (poll(&answer, 1, 2000) > 0) {
        char done;
        ssize_t ignored = read(from, &done, 1);
        (void)ignored;
    }
}
