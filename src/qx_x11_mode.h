// The display mode's side of the screen module (qx_x11): on a screen of
// several monitors the switch of one monitor alone, and the watcher, a
// process of the demo's own that sets the mode back when the demo ends
// without doing it itself (a crash, SIGKILL, SIGQUIT, the OOM killer).
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// What a switch changed, and what it put in its place: the whole screen's
// size and rate (one monitor), or one monitor's CRTC (several).
struct ScreenSwitch {
    bool one_crtc;
    // the whole screen: the size index and rate before and after
    int size, demo_size;
    short rate, demo_rate;
    Rotation rotation;
    // one monitor: its CRTC as it was, and the mode set on it
    RRCrtc crtc;
    RRMode mode, demo_mode;
    int x, y;
    Rotation crtc_rotation;
    RROutput outputs[16];
    int noutputs;
};

// Where the screen has more than one active monitor, switches the one the
// window will be on (the primary one, else the one at the window's corner)
// to its first mode of width x height, leaving the screen's size and the
// other monitors as they are, and moves the window onto that monitor. True
// when the screen has several monitors, switched or not (no such mode);
// false when the whole-screen switch is the one to make.
bool SwitchOneMonitor(Window window, int width, int height);
// Puts back the CRTC that SwitchOneMonitor changed, if it still shows the
// demo's mode. Nothing when it changed none.
void RestoreOneMonitor();

// Before the whole-screen switch to width x height: starts the watcher
// where that switch changes the size or the rate.
void WatchWholeScreen(int width, int height);
// Starts the watcher for a switch about to be made; none when fork fails.
void StartWatcher(const ScreenSwitch &change);
// The demo set the mode back itself: the watcher ends with nothing to do.
void StopWatcher();
// RestoreSceneFromSignal (qx_x11.h) is here too: it speaks to the watcher.
