/*
 * Sends Escape as a fake key event over a short-lived X connection of its own, and repeats it
 * while polling the demo for its exit.
 */
#include "escape.h"

#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

bool press_escape(const std::string &display, Window window)
{
    Display *d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!d)
        return false;
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Escape), True, 0);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Escape), False, 0);
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

int escape_until_it_ends(DemoRun &run, Window window, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        press_escape("", window);
        // 100 polls of 20 ms make the two seconds between presses. wait_demo would not do here, as
        // it kills the demo when its time runs out.
        for (int i = 0; i < 100; i++) {
            int status = 0;
            if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
                run.pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // A wait of 0 seconds kills and reaps at once.
    return wait_demo(run, 0);
}
