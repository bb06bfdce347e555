// The demo clock: seconds elapsed since startTime(), on the monotonic clock.
#pragma once

extern double qx_start_time;  // CLOCK_MONOTONIC seconds at startTime(); 0 before

void startTime();
double getTimeInterval();
