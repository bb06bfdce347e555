// Prints the time from process start to the demo clock's start (window,
// setup, loading) and the median time of a logo frame at 1024 x 768.
// Run inside the test bench, in the demo's directory or given it:
//   tools/bench run --no-audio -- <build>/bench/engine/engine_bench [DEMO_DIR]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "main.h"
#include "nimbora.h"
#include "qx_time.h"
#include "qx_x11.h"

// ---- the bench's clock: a frame clock, plus the moment the demo's would start ----
std::atomic<bool> qx_isrunning{true};  // the music code's stop flag; no music here
XEvent qx_event;
KeySym qx_ks;
double qx_start_time = 0;
static double clock_started_at = -1;  // CLOCK_BOOTTIME seconds
static double frame_time = 0;

static double boottime()
{
    timespec ts;
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void startTime()
{
    clock_started_at = boottime();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);  // as the demo's clock keeps it
    qx_start_time = (double)ts.tv_nsec / 1000000000.0 + (double)ts.tv_sec;
}

double getTimeInterval() { return frame_time; }

// The process's start, in CLOCK_BOOTTIME seconds, from /proc (clock ticks).
static double process_start()
{
    FILE *f = fopen("/proc/self/stat", "r");
    if (!f)
        return -1;
    char buf[1024];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    const char *p = strrchr(buf, ')');  // the command name may hold spaces
    if (!p)
        return -1;
    unsigned long long start = 0;
    int field = 2;
    for (const char *tok = strtok((char *)p + 1, " "); tok; tok = strtok(nullptr, " "))
        if (++field == 22) {
            start = strtoull(tok, nullptr, 10);
            break;
        }
    return (double)start / sysconf(_SC_CLK_TCK);
}

static double now() { return boottime(); }

int main(int argc, char **argv)
{
    const char *demo_dir = argc > 1 ? argv[1] : NIMBORA_DEMO_DIR;
    if (chdir(demo_dir) != 0) {
        printf("engine_bench: cannot enter %s\n", demo_dir);
        return 1;
    }
    double main_entered = now();
    CreateScene(1024, 768);  // the demo's own window, mode switch included
    double window_ready = now();
    init_nimbora(1024, 768);
    double started = process_start();
    printf("startup: process start to clock start %.3f s (tick %.0f ms), of which\n",
           clock_started_at - started, 1000.0 / sysconf(_SC_CLK_TCK));
    printf("startup:   window and GL context %.1f ms, setup until the clock %.1f ms\n",
           1000 * (window_ready - main_entered), 1000 * (clock_started_at - window_ready));

    enum { FRAMES = 240 };
    std::vector<double> ms;
    for (int i = 0; i < FRAMES; i++) {
        frame_time = i / 60.0;  // the logo's window, 0 to 4 s
        double t0 = now();
        draw_nimbora();
        glXSwapBuffers(qx_display, qx_window);
        glFinish();
        ms.push_back(1000 * (now() - t0));
    }
    std::sort(ms.begin(), ms.end());
    printf("logo: median frame %.2f ms over %d frames at 1024x768 (fastest %.2f, slowest %.2f)%s\n",
           ms[FRAMES / 2], FRAMES, ms.front(), ms.back(),
           logotex ? "" : " -- no logo picture loaded");
    free_nimbora();
    RestoreScene();
    return 0;
}
