/* A preload library for the clock's test: it steps the time of day while the
 * real demo runs and tells where the picture stands. With
 * NIMBORA_CLOCK_STEP="S A" the time of day (gettimeofday, time, clock_gettime
 * of the real-time clocks) moves by S seconds once A seconds have passed since
 * the process first asked for it, as a system's time is set while programs
 * run. It appends to the file named by NIMBORA_OBSERVE_LOG (beside the
 * spine's observer):
 *   step S    the time of day was stepped by S seconds
 *   logo T M  the logo was placed for demo time T (read back from its
 *             glTranslatef) at CLOCK_MONOTONIC seconds M */
#define _GNU_SOURCE
#include "preload.h"

#include <sys/time.h>
#include <GL/gl.h>

static FILE *step_log(void) { return preload_log("NIMBORA_OBSERVE_LOG"); }

/* Seconds to add to the time of day now. */
static long day_step(void)
{
    static double first = -1, after;
    static long step;
    static int stepped, read;
    if (!read) {
        read = 1;
        const char *text = getenv("NIMBORA_CLOCK_STEP");
        if (!text || sscanf(text, "%ld %lf", &step, &after) != 2)
            step = 0;
    }
    if (step == 0)
        return 0;
    if (first < 0)
        first = preload_monotonic();
    if (!stepped && preload_monotonic() - first >= after) {
        stepped = 1;
        fprintf(step_log(), "step %ld\n", step);
    }
    return stepped ? step : 0;
}

int gettimeofday(struct timeval *restrict tv, void *restrict tz)
{
    int result = REAL(gettimeofday)(tv, tz);
    if (result == 0)
        tv->tv_sec += day_step();
    return result;
}

time_t time(time_t *out)
{
    time_t now = REAL(time)(NULL) + day_step();
    if (out)
        *out = now;
    return now;
}

int clock_gettime(clockid_t id, struct timespec *ts)
{
    int result = REAL(clock_gettime)(id, ts);
    if (result == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE))
        ts->tv_sec += day_step();
    return result;
}

/* The logo stands at x = -t / 50 - 1.08, z = -3 for demo time t. */
void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (z == -3.0f)
        fprintf(step_log(), "logo %.4f %.6f\n", -50.0 * ((double)x + 1.08), preload_monotonic());
    REAL(glTranslatef)(x, y, z);
}
