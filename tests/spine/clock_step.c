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
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>
#include <GL/gl.h>

static FILE *step_log(void)
{
    static FILE *log;
    if (!log) {
        const char *path = getenv("NIMBORA_OBSERVE_LOG");
        log = fopen(path ? path : "/dev/null", "a");
        setvbuf(log, NULL, _IOLBF, 0);
    }
    return log;
}

static int (*real_clock_gettime)(clockid_t, struct timespec *);

static double monotonic_now(void)
{
    if (!real_clock_gettime)
        real_clock_gettime = (int (*)(clockid_t, struct timespec *))dlsym(RTLD_NEXT, "clock_gettime");
    struct timespec ts;
    real_clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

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
        first = monotonic_now();
    if (!stepped && monotonic_now() - first >= after) {
        stepped = 1;
        fprintf(step_log(), "step %ld\n", step);
    }
    return stepped ? step : 0;
}

int gettimeofday(struct timeval *restrict tv, void *restrict tz)
{
    static int (*real)(struct timeval *restrict, void *restrict);
    if (!real)
        real = (int (*)(struct timeval *restrict, void *restrict))dlsym(RTLD_NEXT, "gettimeofday");
    int result = real(tv, tz);
    if (result == 0)
        tv->tv_sec += day_step();
    return result;
}

time_t time(time_t *out)
{
    static time_t (*real)(time_t *);
    if (!real)
        real = (time_t(*)(time_t *))dlsym(RTLD_NEXT, "time");
    time_t now = real(NULL) + day_step();
    if (out)
        *out = now;
    return now;
}

int clock_gettime(clockid_t id, struct timespec *ts)
{
    if (!real_clock_gettime)
        real_clock_gettime = (int (*)(clockid_t, struct timespec *))dlsym(RTLD_NEXT, "clock_gettime");
    int result = real_clock_gettime(id, ts);
    if (result == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE))
        ts->tv_sec += day_step();
    return result;
}

/* The logo stands at x = -t / 50 - 1.08, z = -3 for demo time t. */
void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    static void (*real)(GLfloat, GLfloat, GLfloat);
    if (!real)
        real = (void (*)(GLfloat, GLfloat, GLfloat))dlsym(RTLD_NEXT, "glTranslatef");
    if (z == -3.0f)
        fprintf(step_log(), "logo %.4f %.6f\n", -50.0 * ((double)x + 1.08), monotonic_now());
    real(x, y, z);
}
