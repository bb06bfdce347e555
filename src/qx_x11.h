// The demo's screen: the X display, a full-screen GLX window with a hidden
// cursor, and the display mode switched with Xrandr and restored at exit.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <GL/glx.h>

extern Display *qx_display;                 // the default display
extern XVisualInfo *qx_visual;              // kept for the life of the process
extern Window qx_window;                    // the demo window
extern XRRScreenConfiguration *qx_screen_conf;  // null when the mode was never read
extern int qx_orig_size;                    // size index in force at start-up
extern short qx_orig_rate;                  // refresh rate in force at start-up
extern Rotation qx_rotation;                // rotation in force at start-up
extern Atom qx_wm_delete;                   // "WM_DELETE_WINDOW", a window manager's close request

// Opens the window and makes its GL context current. When there is no
// display, no matching visual or no context, prints one line and exits 1:
// nothing could run.
void CreateScene(int width, int height);
void SetScreenSize(int width, int height);
void HideCursor();
// Sets the saved mode back. Safe when no switch ever happened.
void RestoreScene();
