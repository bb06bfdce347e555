// A GLX window for rendering frames off the real screen: the demo's visual
// and initial GL state, but a plain window that leaves the display mode and
// the window manager alone.
#pragma once
#include <X11/Xlib.h>
#include <GL/glx.h>

extern Display *qx_frame_display;
extern Window qx_frame_window;
extern GLXContext qx_frame_context;

// Opens the window, maps it and makes its context current. Prints one line
// and returns false when there is no display, visual or context.
bool openFrameWindow(int width, int height);
void closeFrameWindow();
