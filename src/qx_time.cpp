#include "qx_time.h"

#include <time.h>

// ---- the clock ----
double qx_start_time = 0;
static bool qx_time_held;    // holdTime stopped the clock
static double qx_held_time;  // what it reads while stopped

// The monotonic clock, not the time of day: a step of the system's time (a
// laptop's clock set right after it wakes, a manual change) moves neither the
// picture nor the music, which follows this clock.
static double clock_seconds()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_nsec / 1000000000.0 + (double)ts.tv_sec;
}

void startTime()
{
    qx_time_held = false;
    qx_start_time = clock_seconds();
}

void startTimeAt(double t)
{
    qx_time_held = false;
    qx_start_time = clock_seconds() - t;
}

void holdTime(double t)
{
    qx_time_held = true;
    qx_held_time = t;
}

double getTimeInterval()
{
    if (qx_time_held)
        return qx_held_time;
    return clock_seconds() - qx_start_time;
}
