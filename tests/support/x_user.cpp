/*
 * Plays the user's part towards the demo's window: the Escape key, and two ways of asking it to
 * close. Each request goes through as_user, which opens a connection, may wait for the window to
 * be viewable, runs the lambda and closes the connection again. escape_until_it_ends repeats
 * press_escape and polls the child between presses, reaping it itself when it ends.
 */
#include "x_user.h"

#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The user's requests must not end the test on an error (a window that went
// away, a focus given too early): they are judged by what the demo does.
int ignore_x_error(Display *, XErrorEvent *) { return 0; }

bool wait_viewable(Display *d, Window w)
{
    // 500 tries 20 ms apart, about 10 seconds. A window that does not exist yet is tried again,
    // which relies on the error handler as_user has installed: Xlib's default one would end the
    // program.
    for (int i = 0; i < 500; i++) {
        XWindowAttributes attr;
        if (XGetWindowAttributes(d, w, &attr) && attr.map_state == IsViewable)
            return true;
        sleep_ms(20);
    }
    return false;
}

// Runs act on a connection of its own to display, after the wait when asked,
// with X errors ignored until every request has been answered.
bool as_user(const std::string &display, Window w, bool wait, const std::function<bool(Display *)> &act)
{
    Display *d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!d)
        return false;
    // The handler belongs to the whole process and errors arrive late, so XSync must collect them
    // before the old handler is put back.
    XErrorHandler before = XSetErrorHandler(ignore_x_error);
    bool ok = !wait || wait_viewable(d, w);
    // act stands first so that it runs even when the wait failed; the result is still false then.
    ok = act(d) && ok;
    XSync(d, False);
    XSetErrorHandler(before);
    XCloseDisplay(d);
    return ok;
}

}  // namespace

bool press_escape(const std::string &display, Window window, EscapeHow how)
{
    return as_user(display, window, how.wait_viewable, [&](Display *d) {
        if (how.pointer && window != None)
            XWarpPointer(d, None, window, 0, 0, 0, 0, 100, 100);
        else if (how.pointer)
            XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, DisplayWidth(d, DefaultScreen(d)) / 2,
                         DisplayHeight(d, DefaultScreen(d)) / 2);
        if (window != None) {
            XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
            // Waits until the server has handled the focus change: the fake key names no window
            // and goes where the focus is.
            XSync(d, False);
        }
        unsigned code = XKeysymToKeycode(d, XK_Escape);
        XTestFakeKeyEvent(d, code, True, 0);
        XTestFakeKeyEvent(d, code, False, 0);
        return true;
    });
}

int escape_until_it_ends(DemoRun &run, Window window, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        press_escape("", window);
        // 100 checks 20 ms apart make the two seconds between presses. The deadline is looked at
        // only between rounds, so the call can last about two seconds longer than asked.
        for (int i = 0; i < 100; i++) {
            int status = 0;
            if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
                run.pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            sleep_ms(20);
        }
    }
    // A time of 0 makes wait_demo kill the demo at once, reap it and return -1.
    return wait_demo(run, 0);
}

bool send_client_message(Display *d, Window window, const char *type, long data0, long data1, bool to_root)
{
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, type, False);
    // Format 32 goes with data.l, whose items are C longs even where a long has 64 bits.
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = data0;
    ev.xclient.data.l[1] = data1;
    // Window managers select these events on the root window; ev.xclient.window still names the
    // window that is meant.
    if (to_root)
        return XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
                          &ev);
    return XSendEvent(d, window, False, NoEventMask, &ev);
}

bool request_close(const std::string &display, Window window)
{
    return as_user(display, window, true, [&](Display *d) {
        // A WM_PROTOCOLS message carries the protocol's atom in its first item and a timestamp in
        // its second.
        long delete_window = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
        return send_client_message(d, window, "WM_PROTOCOLS", delete_window, CurrentTime);
    });
}

bool close_through_window_manager(const std::string &display, Window window)
{
    // 2: from a pager, that is the user asked.
    return as_user(display, window, true, [&](Display *d) {
        return send_client_message(d, window, "_NET_CLOSE_WINDOW", CurrentTime, 2, true);
    });
}
