/* A tiny GL program for the swap shim's test: opens a double-buffered GLX
 * window, clears, draws one triangle and swaps N times, and exits 0.
 * swap_n N */
#include <GL/gl.h>
#include <GL/glx.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    static int attributes[] = {GLX_DOUBLEBUFFER, GLX_RGBA, GLX_DEPTH_SIZE, 12, None};
    /* Without an argument it swaps once; text that is no number gives 0 from atoi, so the loop is
       skipped and the run still ends with 0. */
    int n = argc > 1 ? atoi(argv[1]) : 1;
    Display *display = XOpenDisplay(NULL);
    XVisualInfo *visual = display ? glXChooseVisual(display, DefaultScreen(display), attributes) : NULL;
    if (!visual) {
        printf("swap_n: no display or no visual\n");
        return 1;
    }
    GLXContext context = glXCreateContext(display, visual, NULL, True);
    Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes swa = {0};
    /* A window whose visual differs from the root's needs a colormap of that same visual, or X
       refuses it with BadMatch. */
    swa.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    /* Keeps a window manager from taking the window in, so it is mapped as asked. */
    swa.override_redirect = True;
    Window window = XCreateWindow(display, root, 0, 0, 64, 48, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap | CWOverrideRedirect, &swa);
    XMapWindow(display, window);
    if (!context || !glXMakeCurrent(display, window, context)) {
        printf("swap_n: no GL context\n");
        return 1;
    }
    for (int i = 0; i < n; i++) {
        /* Even frames are cleared to black and odd ones to red, so successive swaps show different
           pictures. */
        glClearColor(i % 2, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(0, 1);
        glEnd();
        glXSwapBuffers(display, window);
    }
    glXMakeCurrent(display, None, NULL);
    glXDestroyContext(display, context);
    XCloseDisplay(display);
    return 0;
}
