// The entry point and the frame loop.
#include "main.h"

#include <X11/keysym.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "manifest.h"
#include "nimbora.h"
#include "options.h"
#include "qx_music.h"
#include "qx_time.h"
#include "qx_x11.h"
#include "replay.h"

static_assert(sizeof(std::atomic<bool>) == 1 && std::atomic<bool>::is_always_lock_free,
              "the stop flag must be a lock-free byte");

// ---- the shell's state ----
std::atomic<bool> qx_isrunning{true};
XEvent qx_event;
KeySym qx_ks;
static volatile sig_atomic_t qx_signalled;  // a terminating signal has come
static bool qx_stop_asked;     // Escape or a close request: no further round
static double qx_music_length; // seconds, read for --start, --mute and --loop (< 0: unknown)

enum { DEMO_W = 1024, DEMO_H = 768 };
static const char soundtrack_path[] = "data/" NIMBORA_SOUNDTRACK_FILE;

// A demo stopped from its terminal must not leave the desktop at 1024 x 768:
// the signals end it the way Escape does, through the normal teardown. A
// second one is a user who will not wait (a long load, a teardown that
// hangs): it ends the process at once, the way the signal does by default.
static void stop_on_signal(int sig)
{
    if (qx_signalled) {
        RestoreSceneFromSignal();  // but never with the desktop still switched
        signal(sig, SIG_DFL);
        raise(sig);  // blocked until the handler returns, then delivered
        return;
    }
    qx_signalled = 1;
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

static bool is_dir(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Both: a home folder often has a data/ of its own.
static bool holds_files(const std::string &dir)
{
    return is_dir(dir + "/data") && is_dir(dir + "/shaders");
}

// Every file is read by a path relative to the working directory. Started
// from elsewhere (by its path, from a menu, from a folder since deleted), the
// demo moves to its own folder when that one holds its files and the working
// directory does not.
static void find_files()
{
    char here[PATH_MAX];
    bool have_here = getcwd(here, sizeof here) != nullptr;
    if (have_here && holds_files(here))
        return;
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string own = n > 0 ? std::string(exe, (size_t)n) : std::string();
    size_t slash = own.find_last_of('/');
    own = slash == std::string::npos ? std::string() : slash == 0 ? "/" : own.substr(0, slash);
    if (!own.empty() && holds_files(own) && chdir(own.c_str()) == 0)
        return;
    printf("main: neither %s nor %s holds data/ and shaders/; the demo runs without its files\n",
           have_here ? here : "the working directory", own.empty() ? "the demo's own folder" : own.c_str());
}

static void drain_events()
{
    while (XPending(qx_display) > 0) {
        XNextEvent(qx_display, &qx_event);
        if (qx_event.type == Expose)
            return;  // draw now; what follows waits for the next pass
        if (qx_event.type == KeyPress) {
            qx_ks = XLookupKeysym(&qx_event.xkey, 0);
            if (qx_ks == XK_Escape) {
                qx_stop_asked = true;
                qx_isrunning.store(false);
            }
        } else if (qx_event.type == ConfigureNotify && qx_event.xconfigure.window == qx_window) {
            FitPicture(qx_event.xconfigure.width, qx_event.xconfigure.height);
        } else if (qx_event.type == ClientMessage &&
                   (Atom)qx_event.xclient.data.l[0] == qx_wm_delete) {
            qx_stop_asked = true;
            qx_isrunning.store(false);
        }
    }
}

// The music from where the demo clock is (AsyncPlay seeks there, a late
// start included); muted, the clock alone marks the end.
static void start_music()
{
    if (qx_options.mute || !qx_isrunning.load())  // a signal during the load: no music
        return;
    InitMusic(soundtrack_path);
    AsyncPlay();
}

static void stop_music()
{
    if (!qx_options.mute)
        FreeMusic();
}

static void draw_frame()
{
    drain_events();
    BeginPicture();
    draw_nimbora();
    EndPicture();
    glXSwapBuffers(qx_display, qx_window);
}

static void play_frames()
{
    while (qx_isrunning.load()) {
        draw_frame();
        if (qx_options.mute && qx_music_length > 0 && getTimeInterval() >= qx_music_length)
            qx_isrunning.store(false);
    }
}

// The music ends when its decoder does, with up to half a second still
// queued: a loop lets that play, the frames going on, before the next round.
static void play_out()
{
    while (!qx_stop_asked && !qx_signalled && getTimeInterval() < qx_music_length)
        draw_frame();
}

int main(int argc, char **argv)
{
    int status = parseOptions(argc, argv);
    if (status != OPTIONS_RUN)
        return status;
    if (!timeline_fits_sheet())
        return 1;
    catch_terminating_signals();
    find_files();
    if (qx_options.start_given || qx_options.mute || qx_options.loop)
        qx_music_length = MusicSeconds(soundtrack_path);
    if (!startFitsMusic(qx_music_length))
        return 2;
    qx_screen_way = qx_options.screen;
    CreateScene(qx_options.width, qx_options.height);
    if (qx_options.loop)
        keepStartState();
    nimbora_load_goes_on = &qx_isrunning;  // a signal during the load ends it
    init_nimbora(DEMO_W, DEMO_H);
    if (qx_options.start > 0 && qx_isrunning.load()) {
        catchUpTo(qx_options.start, &qx_isrunning);
        startTimeAt(qx_options.start);
    }
    start_music();
    play_frames();
    // A loop ends only when asked to: the end of the music starts a new round.
    while (qx_options.loop && !qx_stop_asked && !qx_signalled) {
        play_out();
        if (qx_stop_asked || qx_signalled)
            break;
        stop_music();
        qx_isrunning.store(true);  // the music's thread is stopped: nothing else writes it
        if (qx_signalled)
            qx_isrunning.store(false);  // a signal that came just before
        restartScenes(DEMO_W, DEMO_H);  // a load that a signal cuts short plays nothing
        start_music();
        play_frames();
    }

    // The desktop first: the releases after it may wait on a sound server
    // that no longer answers, and the user has the screen back meanwhile.
    RestoreScene();
    free_nimbora();
    stop_music();
    return 0;
}
