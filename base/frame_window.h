// The tools' and the tests' GLX window (the demo's own stays in qx_x11): the
// frame renderer, the mesh viewer, the benchmarks and every test that needs
// GL draw in it. It has the demo's visual and initial GL state, but is a
// plain window that leaves the display mode and the window manager alone.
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
