/* A preload library for the spine tests: it lets the real demo run on the
 * real X server and GL, and writes what the frame loop does, in order, to
 * the file named by NIMBORA_OBSERVE_LOG:
 *   event N [K]    an event of type N was read by XNextEvent (K: keycode)
 *   swap WINDOW    a frame was swapped on WINDOW
 *   property NAME  a property was set on a window
 *   map WINDOW     a window was mapped
 *   mode SIZE ROTATION RATE  a display mode was set, with these arguments
 *   crtc CRTC MODE X Y       one monitor's CRTC was set, with these arguments
 *   link PROGRAM   a shader program was linked (during the load)
 *   hang / woken   the process hangs (see below) / a signal woke it there
 * With NIMBORA_OBSERVE_SWAP_MS each swap also waits that long, so that a
 * test can queue a burst of events that the next drain finds all at once.
 * With NIMBORA_OBSERVE_SIGNAL_AT_MAP the process sends itself that signal
 * when it maps its window, that is during the start-up.
 * With NIMBORA_OBSERVE_CRASH=segv or abort the process crashes that way at
 * its third swap, the way a fault in the demo would.
 * With NIMBORA_OBSERVE_REFUSED_RATE every mode switch asks the server for that
 * rate instead, which a server that does not list it refuses with BadValue.
 * With NIMBORA_OBSERVE_HANG=load the process hangs in its first program link
 * (during the load), with NIMBORA_OBSERVE_HANG=teardown in the release of the
 * screen configuration (while the mode is set back): for good, the way a
 * stuck call would, writing "woken" each time a handled signal wakes it. */
#define _GNU_SOURCE
#include "preload.h"

#include <signal.h>
#include <X11/Xlib.h>
#include <GL/glx.h>
#include <X11/extensions/Xrandr.h>
#include <string.h>
#include <unistd.h>

static FILE *observe_log(void) { return preload_log("NIMBORA_OBSERVE_LOG"); }

static void hang_if(const char *where)
{
    const char *hang = getenv("NIMBORA_OBSERVE_HANG");
    if (!hang || strcmp(hang, where) != 0)
        return;
    fprintf(observe_log(), "hang\n");
    for (;;) {
        pause();
        fprintf(observe_log(), "woken\n");
    }
}

void glLinkProgram(GLuint program)
{
    fprintf(observe_log(), "link %u\n", program);
    hang_if("load");
    REAL(glLinkProgram)(program);
}

void XRRFreeScreenConfigInfo(XRRScreenConfiguration *config)
{
    hang_if("teardown");
    REAL(XRRFreeScreenConfigInfo)(config);
}

int XNextEvent(Display *display, XEvent *event)
{
    int result = REAL(XNextEvent)(display, event);
    if (event->type == KeyPress)
        fprintf(observe_log(), "event %d %u\n", event->type, event->xkey.keycode);
    else
        fprintf(observe_log(), "event %d\n", event->type);
    return result;
}

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    const char *wait = getenv("NIMBORA_OBSERVE_SWAP_MS");
    if (wait) {
        struct timespec ts = {0, atol(wait) * 1000000L};
        nanosleep(&ts, NULL);
    }
    REAL(glXSwapBuffers)(display, drawable);
    fprintf(observe_log(), "swap %lu\n", (unsigned long)drawable);
    static int swaps;
    const char *crash = getenv("NIMBORA_OBSERVE_CRASH");
    if (crash && ++swaps == 3) {
        if (strcmp(crash, "abort") == 0)
            abort();
        *(volatile int *)(uintptr_t)atoi("0") = 1;  /* a write through a null pointer */
    }
}

Status XRRSetCrtcConfig(Display *display, XRRScreenResources *resources, RRCrtc crtc, Time timestamp,
                        int x, int y, RRMode mode, Rotation rotation, RROutput *outputs, int noutputs)
{
    fprintf(observe_log(), "crtc %lu %lu %d %d\n", (unsigned long)crtc, (unsigned long)mode, x, y);
    return REAL(XRRSetCrtcConfig)(display, resources, crtc, timestamp, x, y, mode, rotation, outputs, noutputs);
}

int XChangeProperty(Display *display, Window w, Atom property, Atom type, int format, int mode,
                    const unsigned char *data, int n)
{
    char *name = XGetAtomName(display, property);
    fprintf(observe_log(), "property %s\n", name ? name : "?");
    XFree(name);
    return REAL(XChangeProperty)(display, w, property, type, format, mode, data, n);
}

int XMapWindow(Display *display, Window w)
{
    fprintf(observe_log(), "map %lu\n", (unsigned long)w);
    const char *sig = getenv("NIMBORA_OBSERVE_SIGNAL_AT_MAP");
    if (sig)
        raise(atoi(sig));
    return REAL(XMapWindow)(display, w);
}

Status XRRSetScreenConfigAndRate(Display *display, XRRScreenConfiguration *config, Drawable draw,
                                 int size_index, Rotation rotation, short rate, Time timestamp)
{
    const char *refused = getenv("NIMBORA_OBSERVE_REFUSED_RATE");
    if (refused)
        rate = (short)atoi(refused);
    fprintf(observe_log(), "mode %d %d %d\n", size_index, rotation, rate);
    return REAL(XRRSetScreenConfigAndRate)(display, config, draw, size_index, rotation, rate, timestamp);
}
