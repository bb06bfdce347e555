/*
 * Opens a bare X11 window with an OpenGL context and takes both down again. The three globals are
 * the shared state: openFrameWindow fills them in the order display, context, window, and each
 * failure goes through fail to closeFrameWindow, which releases whatever exists by then. Closing
 * clears them, so the window can be opened again.
 */
#include "frame_window.h"

#include <cstdio>

#include <GL/gl.h>

// ---- the frame window ----
Display *qx_frame_display;
Window qx_frame_window;
GLXContext qx_frame_context;

static bool fail(const char *what)
{
    printf("frame window: %s\n", what);
    closeFrameWindow();
    return false;
}

bool openFrameWindow(int width, int height)
{
    // The same attribute list as the demo's window, so the same visual.
    static int attributes[] = {GLX_DOUBLEBUFFER, GLX_RGBA, GLX_DEPTH_SIZE, 12, GLX_RED_SIZE, 1,
                               GLX_BLUE_SIZE, 1, GLX_GREEN_SIZE, 1, None};
    qx_frame_display = XOpenDisplay(nullptr);
    if (!qx_frame_display)
        return fail("cannot open the X display (is DISPLAY set?)");
    XVisualInfo *visual =
        glXChooseVisual(qx_frame_display, DefaultScreen(qx_frame_display), attributes);
    if (!visual)
        return fail("no double-buffered RGBA visual with a depth buffer");
    qx_frame_context = glXCreateContext(qx_frame_display, visual, nullptr, True);
    if (!qx_frame_context) {
        // The visual is held only in a local, which closeFrameWindow cannot reach, so it is freed
        // here before failing.
        XFree(visual);
        return fail("cannot create an OpenGL context");
    }
    Window root = RootWindow(qx_frame_display, visual->screen);
    XSetWindowAttributes swa = {};
    // The chosen visual may differ from the root's; X then refuses a window that inherits the
    // root's colormap or border, so both are set.
    swa.colormap = XCreateColormap(qx_frame_display, root, visual->visual, AllocNone);
    swa.border_pixel = 0;
    // Out of the window manager's hands: it must neither move nor resize us.
    swa.override_redirect = True;
    qx_frame_window = XCreateWindow(qx_frame_display, root, 0, 0, width, height, 0, visual->depth,
                                    InputOutput, visual->visual,
                                    CWBorderPixel | CWColormap | CWOverrideRedirect, &swa);
    XFree(visual);
    XMapWindow(qx_frame_display, qx_frame_window);
    if (!glXMakeCurrent(qx_frame_display, qx_frame_window, qx_frame_context))
        return fail("cannot make the OpenGL context current");

    // What the demo's window code leaves before the setup runs.
    glClearColor(0, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts (0, 0) at the top left with y downwards, 800 by 600 units whatever the window's size.
    glOrtho(0, 800, 600, 0, -10, 600);
    return true;
}

void closeFrameWindow()
{
    if (!qx_frame_display)
        return;
    // The context is released first, since GLX puts off destroying one that is still current.
    glXMakeCurrent(qx_frame_display, None, nullptr);
    if (qx_frame_context)
        glXDestroyContext(qx_frame_display, qx_frame_context);
    if (qx_frame_window)
        XDestroyWindow(qx_frame_display, qx_frame_window);
    XCloseDisplay(qx_frame_display);
    qx_frame_display = nullptr;
    qx_frame_window = 0;
    qx_frame_context = nullptr;
}
