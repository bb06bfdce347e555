// The command line, read before anything is opened. With no argument every
// field keeps its default and the demo starts as it always has.
#pragma once
#include "qx_x11.h"

enum { OPTIONS_RUN = -1 };  // parseOptions: go on and play
enum { OPTIONS_MIN_W = 64, OPTIONS_MIN_H = 48, OPTIONS_MAX_SIDE = 16384 };

struct Options {
    ScreenWay screen;   // how the window takes the screen
    int width, height;  // the window, or the mode switched to
    double start;       // demo time to begin at, seconds
    bool start_given;   // --start: checked against the music's length
    bool loop;          // start again from 0 at the end
    bool mute;          // no sound device: the clock ends the demo
};

extern Options qx_options;

// Reads argv into qx_options. Returns OPTIONS_RUN to play; otherwise the
// exit status, after printing the help or the version (0), or one line that
// names what is wrong and gives the usage (2).
int parseOptions(int argc, char **argv);
// With --start, whether the time lies inside a soundtrack of `seconds`
// (negative: the length is unknown and any time is taken); prints the one
// line of a bad input when it does not.
bool startFitsMusic(double seconds);
