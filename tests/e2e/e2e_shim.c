/* A preload library for the end-to-end tests: it plays the real demo on a
 * scripted clock and writes down what each frame showed.
 *
 * The clock: the demo's own reads of the monotonic clock (not the libraries')
 * are answered from NIMBORA_E2E_TIMES, a list of demo times in seconds: each
 * frame's read gets the next time of the list, and once the list is used up
 * the last time again (see clock_gettime below). Every frame thus sees
 * exactly the demo time the test chose.
 *
 * The log, NIMBORA_E2E_LOG, one line per swapped frame:
 *   frame T DRAWN R G B
 * T the demo time last handed out, DRAWN the fraction of the frame's pixels
 * that differ from the clear colour, R G B the frame's mean colour (0-255),
 * read from the back buffer just before the swap. */
#define _GNU_SOURCE
#include "preload.h"

#include <GL/gl.h>
#include <GL/glx.h>

static double script[4096];
static int script_len = -1, script_next;
static long base_sec, rounding_nsec;
static int started, cleared;
static double last_time;

static void load_script(void)
{
    script_len = 0;
    const char *text = getenv("NIMBORA_E2E_TIMES");
    while (text && *text && script_len < (int)(sizeof script / sizeof script[0])) {
        char *end;
        double t = strtod(text, &end);
        if (end == text)
            break;
        script[script_len++] = t;
        text = end;
    }
}

/* The main program's reads of the monotonic clock, on its main thread: the
 * first is the clock's start, answered rounded down to a whole second, so
 * that start plus a scripted time gives that time exactly; the first after
 * each glClear (the timeline clears, then reads the clock) gets the next time
 * of the list. Every other read of the main program (the music's, which
 * follows the clock, on its thread or in its start-up) gets the real time
 * less that rounding: the music hears the time that really passed. */
int clock_gettime(clockid_t id, struct timespec *ts)
{
    const void *caller = __builtin_return_address(0);
    if (script_len < 0)
        load_script();
    int result = REAL(clock_gettime)(id, ts);
    if (id != CLOCK_MONOTONIC || script_len == 0 || !preload_in_main(caller))
        return result;
    if (!started) {
        started = 1;
        base_sec = ts->tv_sec;
        rounding_nsec = ts->tv_nsec;
        ts->tv_nsec = 0;
        return result;
    }
    if (!preload_on_main_thread() || !cleared) {
        ts->tv_nsec -= rounding_nsec;
        if (ts->tv_nsec < 0) {
            ts->tv_nsec += 1000000000L;
            ts->tv_sec--;
        }
        return result;
    }
    cleared = 0;
    double t = script[script_next < script_len ? script_next : script_len - 1];
    if (script_next < script_len)
        script_next++;
    last_time = t;
    long whole = (long)t;
    long nsec = (long)((t - (double)whole) * 1e9 + 0.5);
    if (nsec >= 1000000000L) {
        whole++;
        nsec -= 1000000000L;
    }
    ts->tv_sec = base_sec + whole;
    ts->tv_nsec = nsec;
    return result;
}

void glClear(GLbitfield mask)
{
    if (preload_on_main_thread())
        cleared = 1;
    REAL(glClear)(mask);
}

static FILE *frame_log(void) { return preload_log("NIMBORA_E2E_LOG"); }

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    static unsigned char *pixels;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int w = viewport[2], h = viewport[3];
    if (!pixels)
        pixels = malloc((size_t)4096 * 4096 * 3);
    if (w > 0 && h > 0 && w <= 4096 && h <= 4096 && pixels && frame_log()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        double sum[3] = {0, 0, 0};
        long drawn = 0, n = (long)w * h;
        static const int clear[3] = {107, 128, 140};
        for (long i = 0; i < n; i++) {
            const unsigned char *p = pixels + 3 * i;
            int differs = 0;
            for (int c = 0; c < 3; c++) {
                sum[c] += p[c];
                differs |= abs(p[c] - clear[c]) > 2;
            }
            drawn += differs;
        }
        fprintf(frame_log(), "frame %.6f %.4f %.1f %.1f %.1f\n", last_time, (double)drawn / n,
                sum[0] / n, sum[1] / n, sum[2] / n);
    }
    REAL(glXSwapBuffers)(display, drawable);
}
