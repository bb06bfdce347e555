// The demo clock: seconds of wall-clock time since startTime().
#pragma once

extern double qx_start_time;  // time of day at demo time 0, in seconds; 0 before

void startTime();
double getTimeInterval();
// Starts the clock at demo time t: it reads t now and runs on from there.
void startTimeAt(double t);
// Stops the clock at demo time t until it is started again: a frame drawn
// meanwhile sees exactly t (the scenes played through before a late start).
void holdTime(double t);
