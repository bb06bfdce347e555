// What a user does to the demo's window from another client: Escape typed
// through XTest, a close request passed on by the window manager or asked
// of it, as a pager would.
#pragma once
#include <X11/Xlib.h>

#include <string>

#include "demo_run.h"

// How Escape reaches the window.
struct EscapeHow {
    // First wait (up to ten seconds) until the window is viewable: a key
    // sent before it is mapped goes nowhere.
    bool wait_viewable = false;
    // First move the pointer into the window (with no window named, to the
    // middle of the screen): with no window manager the focus follows it.
    bool pointer = false;
};
// Both: for a window just mapped, with or without a window manager.
const EscapeHow kWaitAndPoint = {true, true};

// Gives the window the keyboard focus (unless it is None) and presses and
// releases Escape on that display ("" for $DISPLAY). False when the display
// cannot be opened or the window was waited for in vain.
bool press_escape(const std::string &display, Window window, EscapeHow how = {});
// Escape, again every two seconds until the demo ends: on a loaded machine
// the window manager may take the focus back from the demo between the
// focus change and the key, and that key then goes nowhere. Returns the
// demo's exit status, or -1 (the demo killed) when it has not ended in time.
int escape_until_it_ends(DemoRun &run, Window window, double seconds);

// A 32-bit client message of type about window, with its data: sent to the
// window itself, or with to_root to the root window, where the window
// manager hears it. Returns XSendEvent's result.
bool send_client_message(Display *d, Window window, const char *type, long data0, long data1,
                         bool to_root = false);
// Waits until the window is viewable and sends it WM_DELETE_WINDOW, the way
// a window manager passes on a close request.
bool request_close(const std::string &display, Window window);
// Waits until the window is viewable and asks the window manager to close
// it (_NET_CLOSE_WINDOW), as a pager would.
bool close_through_window_manager(const std::string &display, Window window);
