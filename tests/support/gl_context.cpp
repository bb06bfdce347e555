#include "gl_context.h"

#include <cstdlib>

#include "frame_window.h"

GLContext::GLContext(int width, int height)
{
    const char *display = getenv("DISPLAY");
    has_display_ = display && *display;
    ok_ = has_display_ && openFrameWindow(width, height);
    if (!ok_)
        return;
    // The state of a new context: the window leaves the demo's projection.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

GLContext::~GLContext()
{
    if (ok_) closeFrameWindow();
}
