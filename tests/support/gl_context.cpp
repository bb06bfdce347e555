/*
 * Opens the default X display and makes a GLX context current on a pbuffer, keeping the handles so
 * that the destructor can undo a construction that stopped halfway.
 */
#include "gl_context.h"

#include <GL/glx.h>

GLContext::GLContext(int width, int height)
{
    Display *display = XOpenDisplay(nullptr);
    // Stored before the check and the GLX steps: if one of those steps fails, has_display() is
    // still true while ok() is false.
    display_ = display;
    if (!display) return;
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                              GLX_DEPTH_SIZE, 16, None};
    int count = 0;
    GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0) return;
    const int size[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
    GLXPbuffer pbuffer = glXCreatePbuffer(display, configs[0], size);
    pbuffer_ = pbuffer;
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
    if (context && glXMakeContextCurrent(display, pbuffer, pbuffer, context)) context_ = context;
    else if (context) glXDestroyContext(display, context);
}

GLContext::~GLContext()
{
    Display *display = (Display *)display_;
    if (!display) return;
    if (context_) {
        // Destroying a current context only marks it for deletion, so it is unbound first.
        glXMakeContextCurrent(display, None, None, nullptr);
        glXDestroyContext(display, (GLXContext)context_);
    }
    if (pbuffer_) glXDestroyPbuffer(display, pbuffer_);
    XCloseDisplay(display);
}
