// Ending the demo with the Escape key, as a viewer does, through XTest.
#pragma once
#include <X11/Xlib.h>

#include <string>

#include "demo_run.h"

// Gives the window the keyboard focus and presses and releases Escape on
// that display ("" for $DISPLAY); false when the display cannot be opened.
bool press_escape(const std::string &display, Window window);
// Escape, again every two seconds until the demo ends: on a loaded machine
// the window manager may take the focus back from the demo between the
// focus change and the key, and that key then goes nowhere. Returns the
// demo's exit status, or -1 (the demo killed) when it has not ended in time.
int escape_until_it_ends(DemoRun &run, Window window, double seconds);
