// The demo clock: seconds of wall-clock time since startTime().
#pragma once

extern double qx_start_time;  // time of day at startTime(), in seconds; 0 before

void startTime();
double getTimeInterval();
