/*
 * Turns a count of finished frames into speed, time left and demo time, and prints them at a
 * limited rate. startProgress must come first: it stores the total, the rate and the start time
 * that the later calls read. showProgress drops calls that come too soon, while endProgress skips
 * that test, so the last count is shown.
 */
#include "frame_progress.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

// ---- the progress display ----
static long progress_total;
static int progress_fps;
static bool progress_tty;
static double progress_started, progress_shown;  // monotonic seconds

static double now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void startProgress(long total_frames, int fps)
{
    progress_total = total_frames;
    progress_fps = fps;
    progress_tty = isatty(STDOUT_FILENO);
    progress_started = progress_shown = now();
}

static void print(long done, double elapsed)
{
    double rate = elapsed > 0 ? done / elapsed : 0;
    // With 900 frames to go at 50 a second this gives 18 seconds, printed as 0:18.
    long left = rate > 0 ? (long)((progress_total - done) / rate + 0.5) : 0;
    double demo = (double)done / progress_fps;
    if (progress_tty) {
        enum { BAR = 30 };
        char bar[BAR + 1];
        int filled = (int)(BAR * done / (progress_total ? progress_total : 1));
        for (int i = 0; i < BAR; i++)
            bar[i] = i < filled ? '#' : '-';
        bar[BAR] = 0;
        printf("\r[%s] %ld/%ld frames  demo %6.1f s  %5.1f fps  %ld:%02ld left \033[K", bar, done,
               progress_total, demo, rate, left / 60, left % 60);
    } else {
        printf("frames: %ld of %ld frames, demo time %.1f s, %.1f fps, %ld:%02ld left\n", done,
               progress_total, demo, rate, left / 60, left % 60);
    }
    // The bar has no newline and a pipe is block buffered, so without the flush the figures would
    // appear late.
    fflush(stdout);
}

void showProgress(long done)
{
    double t = now();
    if (t - progress_shown < (progress_tty ? 0.25 : 5.0))
        return;
    progress_shown = t;
    print(done, t - progress_started);
}

void endProgress(long done)
{
    print(done, now() - progress_started);
    if (progress_tty)
        putchar('\n');
}
