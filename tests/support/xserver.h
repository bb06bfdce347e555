// Private X servers for the tests that need a screen of their own: another
// size, a real display-mode switch, or no GLX at all.
#pragma once
#include <sys/types.h>

#include <string>

// A private Xvfb of the given size ("1280x1024"). With add_mode, a mode
// helper gives it a 1024 x 768 mode besides its own, so that a switch and its
// undoing are real. display is empty when the server did not start.
struct XServer {
    pid_t xvfb = -1, helper = -1;
    std::string display;
    XServer(const char *size, bool add_mode, bool glx = true);
    ~XServer();
};

// The current screen size as RandR reports it ("1024x768"); empty when the
// display cannot be opened.
std::string screen_size(const std::string &display);
