/* A preload library for the fault tests:
 * - with NIMBORA_FAULT_MAKE_CURRENT set, glXMakeCurrent fails, as it does on a
 *   server whose GL cannot serve the window; the demo meets this after it has
 *   switched the display mode;
 * - with NIMBORA_FAULT_SLOW_UPLOAD_MS every texture upload first waits that
 *   long, so that the load lasts long enough for a signal to arrive in it. */
#define _GNU_SOURCE
#include "preload.h"

#include <GL/gl.h>
#include <GL/glx.h>

Bool glXMakeCurrent(Display *display, GLXDrawable drawable, GLXContext context)
{
    if (getenv("NIMBORA_FAULT_MAKE_CURRENT"))
        return False;
    return REAL(glXMakeCurrent)(display, drawable, context);
}

void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void *pixels)
{
    const char *wait = getenv("NIMBORA_FAULT_SLOW_UPLOAD_MS");
    if (wait) {
        struct timespec ts = {0, atol(wait) * 1000000L};
        nanosleep(&ts, NULL);
    }
    REAL(glTexImage2D)(target, level, internal, width, height, border, format, type, pixels);
}
