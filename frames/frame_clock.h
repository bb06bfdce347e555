// The frame clock: the demo clock's interface (qx_time.h) driven by the
// caller instead of the wall clock. Demo time is whatever holdTime last gave;
// startTime marks the start as demo time 0.
#pragma once
#include "qx_time.h"

extern double qx_frame_time;     // the demo time getTimeInterval reports
extern int qx_frame_clock_starts;  // how many times startTime ran
