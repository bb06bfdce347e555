/* A preload library for the fault tests:
 * - with NIMBORA_FAULT_MAKE_CURRENT set, glXMakeCurrent fails, as it does on a
 *   server whose GL cannot serve the window; the demo meets this after it has
 *   switched the display mode;
 * - with NIMBORA_FAULT_SLOW_UPLOAD_MS every texture upload first waits that
 *   long, so that the load lasts long enough for a signal to arrive in it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>
#include <GL/gl.h>
#include <GL/glx.h>

Bool glXMakeCurrent(Display *display, GLXDrawable drawable, GLXContext context)
{
    static Bool (*real)(Display *, GLXDrawable, GLXContext);
    if (getenv("NIMBORA_FAULT_MAKE_CURRENT"))
        return False;
    if (!real)
        real = (Bool(*)(Display *, GLXDrawable, GLXContext))dlsym(RTLD_NEXT, "glXMakeCurrent");
    return real(display, drawable, context);
}

void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void *pixels)
{
    static void (*real)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *);
    const char *wait = getenv("NIMBORA_FAULT_SLOW_UPLOAD_MS");
    if (wait) {
        struct timespec ts = {0, atol(wait) * 1000000L};
        nanosleep(&ts, NULL);
    }
    if (!real)
        real = (void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                         const void *))dlsym(RTLD_NEXT, "glTexImage2D");
    real(target, level, internal, width, height, border, format, type, pixels);
}
