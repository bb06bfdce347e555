#include "qx_x11.h"

#include "qx_x11_mode.h"

#include <X11/Xatom.h>
#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>

#include "particle.h"

// ---- module globals ----
Display *qx_display;
XVisualInfo *qx_visual;
Window qx_window;
XRRScreenConfiguration *qx_screen_conf;  // read by SetScreenSize, freed by RestoreScene
int qx_orig_size;
short qx_orig_rate;
Rotation qx_rotation;
Atom qx_wm_delete;
ScreenWay qx_screen_way = SCREEN_SWITCH;

// The picture's rectangle in the window (x, y, width, height), which is the GL
// viewport; bars when it leaves part of the window uncovered.
static int qx_picture[4];
static bool qx_bars;

static char qx_cursor_bits[8];  // an all-transparent 8 x 8 cursor
static XColor qx_cursor_color;

// A server that refuses a mode or rate answers with an X error, which by
// default ends the client with the desktop still switched. Survive it: the
// demo goes on in the current mode and still restores at exit.
static int report_x_error(Display *display, XErrorEvent *error)
{
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    printf("x11: X error: %s (request %d.%d)\n", text, error->request_code, error->minor_code);
    fflush(stdout);
    return 0;
}

// Nothing can be drawn; a mode already switched is set back on the way out.
static void fail(const char *what)
{
    printf("x11: %s\n", what);
    RestoreScene();
    exit(1);
}

void CreateScene(int width, int height)
{
    static int attributes[] = {GLX_DOUBLEBUFFER, GLX_RGBA, GLX_DEPTH_SIZE, 12, GLX_RED_SIZE, 1,
                               GLX_BLUE_SIZE, 1, GLX_GREEN_SIZE, 1, None};
    qx_display = XOpenDisplay(nullptr);
    if (!qx_display)
        fail("cannot open the X display (is DISPLAY set?)");
    XSetErrorHandler(report_x_error);
    qx_visual = glXChooseVisual(qx_display, DefaultScreen(qx_display), attributes);
    if (!qx_visual)
        fail("no double-buffered RGBA visual with a depth buffer");
    GLXContext context = glXCreateContext(qx_display, qx_visual, nullptr, True);
    if (!context)
        fail("cannot create an OpenGL context");

    Window root = RootWindow(qx_display, qx_visual->screen);
    if (qx_screen_way == SCREEN_AS_IS) {
        width = DisplayWidth(qx_display, qx_visual->screen);
        height = DisplayHeight(qx_display, qx_visual->screen);
    }
    XSetWindowAttributes swa = {};
    swa.colormap = XCreateColormap(qx_display, root, qx_visual->visual, AllocNone);
    swa.border_pixel = 0;
    swa.event_mask = KeyPressMask | ButtonPressMask | Button1MotionMask | ExposureMask |
                     StructureNotifyMask;
    qx_window = XCreateWindow(qx_display, root, 0, 0, width, height, 0, qx_visual->depth,
                              InputOutput, qx_visual->visual,
                              CWBorderPixel | CWEventMask | CWColormap, &swa);

    // Full screen from the start: the window manager reads the state at map time.
    if (qx_screen_way != SCREEN_WINDOW) {
        Atom fullscreen = XInternAtom(qx_display, "_NET_WM_STATE_FULLSCREEN", False);
        Atom state = XInternAtom(qx_display, "_NET_WM_STATE", False);
        XChangeProperty(qx_display, qx_window, state, XA_ATOM, 32, PropModeReplace,
                        (unsigned char *)&fullscreen, 1);
    } else {
        XStoreName(qx_display, qx_window, "Nimbora");
    }
    // A close request (Alt-F4) ends the demo like Escape, so the mode is restored.
    qx_wm_delete = XInternAtom(qx_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(qx_display, qx_window, &qx_wm_delete, 1);

    if (qx_screen_way != SCREEN_WINDOW)
        HideCursor();
    if (qx_screen_way == SCREEN_SWITCH)
        SetScreenSize(width, height);
    if (!glXMakeCurrent(qx_display, qx_window, context))
        fail("cannot make the OpenGL context current");
    // GL's first viewport is the whole window, at the size it was made.
    qx_picture[2] = width;
    qx_picture[3] = height;
    FitPicture(width, height);  // no GL call where the window is 4:3
    XMapWindow(qx_display, qx_window);

    glClearColor(0, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 600, 0, -10, 600);
}

void SetScreenSize(int width, int height)
{
    int event_base, error_base;
    if (!XRRQueryExtension(qx_display, &event_base, &error_base)) {
        printf("x11: no RandR extension, the display mode stays as it is\n");
        return;
    }
    qx_screen_conf = XRRGetScreenInfo(qx_display, qx_window);
    if (!qx_screen_conf) {
        printf("x11: cannot read the screen configuration, the display mode stays as it is\n");
        return;
    }
    qx_orig_size = XRRConfigCurrentConfiguration(qx_screen_conf, &qx_rotation);
    qx_orig_rate = XRRConfigCurrentRate(qx_screen_conf);
    // A whole-screen switch would turn the other monitors off, and setting
    // the old size back leaves them off: one monitor is switched instead.
    if (SwitchOneMonitor(qx_window, width, height)) {
        XRRFreeScreenConfigInfo(qx_screen_conf);
        qx_screen_conf = nullptr;
        return;
    }

    WatchWholeScreen(width, height);

    int nsizes = 0;
    XRRScreenSize *sizes = XRRSizes(qx_display, qx_visual->screen, &nsizes);
    for (int i = 0; i < nsizes; i++) {
        if (sizes[i].width != width || sizes[i].height != height)
            continue;
        int nrates = 0;
        short *rates = XRRRates(qx_display, qx_visual->screen, i, &nrates);
        if (nrates < 1)
            continue;  // a size with no rate cannot be set
        XRRSetScreenConfigAndRate(qx_display, qx_screen_conf,
                                  RootWindow(qx_display, DefaultScreen(qx_display)), i,
                                  qx_rotation, rates[0], CurrentTime);
    }
}

void FitPicture(int width, int height)
{
    int w = width, h = height;
    if (width * 3 > height * 4)
        w = height * 4 / 3;  // wider than 4:3: bars left and right
    else
        h = width * 3 / 4;   // taller: bars above and below
    int x = (width - w) / 2, y = (height - h) / 2;
    picture_scale = (float)h / PICTURE_LINES;
    // The bars follow the window even where the picture stays (1024 x 768
    // to 1025 x 768 adds a column of bar).
    qx_bars = w != width || h != height;
    if (x == qx_picture[0] && y == qx_picture[1] && w == qx_picture[2] && h == qx_picture[3])
        return;
    qx_picture[0] = x;
    qx_picture[1] = y;
    qx_picture[2] = w;
    qx_picture[3] = h;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
}

// glClear ignores the viewport, and the scenes clear in their own colour:
// the bars are cleared black first, then the scissor keeps the frame inside.
void BeginPicture()
{
    if (!qx_bars)
        return;
    GLfloat scene_clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, scene_clear);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(scene_clear[0], scene_clear[1], scene_clear[2], scene_clear[3]);
    glEnable(GL_SCISSOR_TEST);
}

void EndPicture()
{
    if (qx_bars)
        glDisable(GL_SCISSOR_TEST);
}

void HideCursor()
{
    Pixmap blank = XCreateBitmapFromData(qx_display, qx_window, qx_cursor_bits, 8, 8);
    Cursor cursor = XCreatePixmapCursor(qx_display, blank, blank, &qx_cursor_color,
                                        &qx_cursor_color, 0, 0);
    XDefineCursor(qx_display, qx_window, cursor);
}

void RestoreScene()
{
    RestoreOneMonitor();
    if (qx_screen_conf) {
        XRRSetScreenConfigAndRate(qx_display, qx_screen_conf,
                                  RootWindow(qx_display, DefaultScreen(qx_display)), qx_orig_size,
                                  qx_rotation, qx_orig_rate, CurrentTime);
        XSync(qx_display, False);
        StopWatcher();  // the mode is back: nothing left to watch
        XRRFreeScreenConfigInfo(qx_screen_conf);
        qx_screen_conf = nullptr;
    }
    StopWatcher();  // after one monitor's restore, or when nothing was switched
}
