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

// How the window takes the screen: full screen with the display mode
// switched to the size asked (the demo's own way), full screen at the
// desktop's size with nothing switched, or a normal window of the size asked.
enum ScreenWay { SCREEN_SWITCH, SCREEN_AS_IS, SCREEN_WINDOW };
extern ScreenWay qx_screen_way;  // read by CreateScene

// Opens the window and makes its GL context current. When there is no
// display, no matching visual or no context, prints one line and exits 1:
// nothing could run.
void CreateScene(int width, int height);
void SetScreenSize(int width, int height);
void HideCursor();
// The window manager may give the window another size than asked, and change
// it later (a desktop without the mode, or one that never switches). The
// picture stays 4:3, as large as the window holds, centred: FitPicture takes
// the window's size from each ConfigureNotify and makes that rectangle the GL
// viewport. BeginPicture and EndPicture go around each frame's drawing: they
// clear the bars beside the picture black and keep the frame's own clear
// inside the picture. Where the picture fills the window, as at the size
// asked, none of the three makes a GL call.
void FitPicture(int width, int height);
void BeginPicture();
void EndPicture();
// Sets the saved mode back. Safe when no switch ever happened.
void RestoreScene();
// For a signal handler about to end the process at once: the mode is set
// back first (by the watcher, which has a connection of its own).
void RestoreSceneFromSignal();
