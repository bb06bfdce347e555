// A late start and a new round. The scenes carry state from frame to frame
// (the program left in use, the jets' restarts, the explosion's rise, the
// random sequence, the screen copy of the breaking glass), so a run that
// begins at T plays every frame before T first, at 60 frames a second with
// nothing rasterised, and a run that loops sets everything up anew.
#pragma once
#include <atomic>

// Call right after the window is made, before the setup: keeps the GL state
// the setup starts from, for restartScenes.
void keepStartState();
// After the setup, with the clock's start in the past: plays the frames from
// 0 up to t (not shown), leaving the viewport and scissor box as found. Ends
// early once *goes_on is cleared (a signal: the demo is to end).
void catchUpTo(double t, const std::atomic<bool> *goes_on);
// At the end of a round: every resource released, the GL state the setup
// started from brought back, and the setup run again (which starts the clock).
void restartScenes(int width, int height);
