#include "qx_time.h"

#include <time.h>

double qx_start_time = 0;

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
    qx_start_time = clock_seconds();
}

double getTimeInterval()
{
    return clock_seconds() - qx_start_time;
}
