/* A preload library for the fault tests: with NIMBORA_FAULT_MAKE_CURRENT set,
 * glXMakeCurrent fails, as it does on a server whose GL cannot serve the
 * window. The demo meets this after it has switched the display mode. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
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
