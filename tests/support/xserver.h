// Private X servers for the tests that need a screen of their own: another
// size, a real display-mode switch, or no GLX at all.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A private Xvfb of the given size ("1280x1024"). With add_mode, a mode
// helper gives it a 1024 x 768 mode besides its own, so that a switch and its
// undoing are real: one mode for each of rates (60 Hz when none is given),
// which the server lists as one size with those rates, in that order.
// display is empty when the server did not start.
struct XServer {
    pid_t xvfb = -1, helper = -1;
    std::string display;
    XServer(const char *size, bool add_mode, bool glx = true, const std::vector<int> &rates = {});
    ~XServer();
};

// The display mode in force as RandR tells it: size index, rotation, rate.
struct ScreenMode {
    int size = -1;
    int rotation = 0;
    int rate = 0;
};
ScreenMode screen_mode(const std::string &display);
// Every size index of that width and height, in the server's order.
std::vector<int> size_indices(const std::string &display, int width, int height);
// The rates the server lists for a size index, in its order.
std::vector<int> size_rates(const std::string &display, int size);
// Sets a mode from a client of the test's own, as a desktop's settings would.
bool set_screen_mode(const std::string &display, int size, int rate);

// The current screen size as RandR reports it ("1024x768"); empty when the
// display cannot be opened.
std::string screen_size(const std::string &display);
