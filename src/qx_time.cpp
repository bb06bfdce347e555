/*
 * Demo time is the time of day minus a stored origin, unless a held value overrides it; either
 * start function ends the hold.
 */
#include "qx_time.h"

#include <sys/time.h>

// ---- the clock ----
double qx_start_time = 0;
static bool qx_time_held;    // holdTime stopped the clock
static double qx_held_time;  // what it reads while stopped

static double time_of_day()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (double)tv.tv_usec / 1000000.0 + (double)tv.tv_sec;
}

void startTime()
{
    qx_time_held = false;
    qx_start_time = time_of_day();
}

void startTimeAt(double t)
{
    qx_time_held = false;
    // With t = 5 the origin lies 5 seconds back.
    qx_start_time = time_of_day() - t;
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
    return time_of_day() - qx_start_time;
}
