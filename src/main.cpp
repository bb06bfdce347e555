// The entry point and the frame loop.
#include "main.h"

#include <X11/keysym.h>
#include <csignal>

#include "nimbora.h"
#include "qx_music.h"
#include "qx_x11.h"

static_assert(sizeof(std::atomic<bool>) == 1 && std::atomic<bool>::is_always_lock_free,
              "the stop flag must be a lock-free byte");

// ---- the shell's state ----
std::atomic<bool> qx_isrunning{true};
XEvent qx_event;
KeySym qx_ks;

// A demo stopped from its terminal must not leave the desktop at 1024 x 768:
// the signals end it the way Escape does, through the normal teardown.
static void stop_on_signal(int)
{
    qx_isrunning.store(false);
}

static void catch_terminating_signals()
{
    struct sigaction action = {};
    action.sa_handler = stop_on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

static void drain_events()
{
    while (XPending(qx_display) > 0) {
        XNextEvent(qx_display, &qx_event);
        if (qx_event.type == Expose)
            return;  // draw now; what follows waits for the next pass
        if (qx_event.type == KeyPress) {
            qx_ks = XLookupKeysym(&qx_event.xkey, 0);
            if (qx_ks == XK_Escape)
                qx_isrunning.store(false);
        } else if (qx_event.type == ConfigureNotify && qx_event.xconfigure.window == qx_window) {
            FitPicture(qx_event.xconfigure.width, qx_event.xconfigure.height);
        } else if (qx_event.type == ClientMessage &&
                   (Atom)qx_event.xclient.data.l[0] == qx_wm_delete) {
            qx_isrunning.store(false);
        }
    }
}

int main(int, char **)
{
    catch_terminating_signals();
    CreateScene(1024, 768);
    init_nimbora(1024, 768);
    InitMusic("data/sorrelune.ogg");
    AsyncPlay();

    while (qx_isrunning.load()) {
        drain_events();
        BeginPicture();
        draw_nimbora();
        EndPicture();
        glXSwapBuffers(qx_display, qx_window);
    }

    free_nimbora();
    FreeMusic();
    RestoreScene();
    return 0;
}
