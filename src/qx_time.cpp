/*
 * Turns gettimeofday readings into seconds elapsed since one shared start.
 */
#include "qx_time.h"

#include <sys/time.h>

double qx_start_time = 0;

static double time_of_day()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (double)tv.tv_usec / 1000000.0 + (double)tv.tv_sec;
}

void startTime()
{
    qx_start_time = time_of_day();
}

double getTimeInterval()
{
    // Before startTime() runs, this counts from the epoch.
    return time_of_day() - qx_start_time;
}
