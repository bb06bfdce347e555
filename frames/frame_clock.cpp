#include "frame_clock.h"

// ---- the frame clock ----
double qx_start_time = 0;  // kept for the clock's interface; the frame clock has no time of day
double qx_frame_time = 0;
int qx_frame_clock_starts = 0;

void startTime()
{
    qx_start_time = 0;
    qx_frame_time = 0;
    qx_frame_clock_starts++;
}

double getTimeInterval()
{
    return qx_frame_time;
}

void holdTime(double t)
{
    qx_frame_time = t;
}
