/* nimbora-modehelper: gives a virtual X server (Xvfb) a 1024 x 768 mode on its
 * output, so that a real display-mode switch can be tested. Xvfb drops a mode
 * as soon as the client that made it disconnects, so this stays connected
 * until it is killed. Prints "ready" once the modes are in the size list.
 *
 *   nimbora-modehelper [WIDTH HEIGHT [RATE...]]
 *
 * One mode for each rate (default 60 Hz), in that order: the server lists
 * them as one size with those rates. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

/* A CVT-like timing at rate Hz: the server only needs it to be consistent,
 * and reads the rate back as dotClock / (hTotal * vTotal). */
static void add_mode(Display *display, Window root, RROutput output, int width, int height, int rate)
{
    char name[48];
    snprintf(name, sizeof name, "%dx%d_%d", width, height, rate);
    XRRModeInfo mode;
    memset(&mode, 0, sizeof mode);
    mode.width = width;
    mode.height = height;
    mode.hTotal = width + 320;
    mode.vTotal = height + 38;
    mode.dotClock = (unsigned long)mode.hTotal * mode.vTotal * rate;
    mode.hSyncStart = width + 48;
    mode.hSyncEnd = width + 152;
    mode.vSyncStart = height + 3;
    mode.vSyncEnd = height + 9;
    mode.name = name;
    mode.nameLength = strlen(name);
    RRMode id = XRRCreateMode(display, root, &mode);
    XRRAddOutputMode(display, output, id);
}

int main(int argc, char **argv)
{
    int width = 1024, height = 768;
    if (argc >= 3) {
        width = atoi(argv[1]);
        height = atoi(argv[2]);
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        printf("modehelper: cannot open the X display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XRRScreenResources *res = XRRGetScreenResources(display, root);
    if (!res || res->noutput < 1) {
        printf("modehelper: the screen has no output\n");
        return 1;
    }
    if (argc <= 3)
        add_mode(display, root, res->outputs[0], width, height, 60);
    for (int i = 3; i < argc; i++)
        add_mode(display, root, res->outputs[0], width, height, atoi(argv[i]));
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    pause();
    return 0;
}
