// A GL context for the tests, fuzzers and benchmarks that need GL but draw
// nothing they look at: the tools' window (frame_window.h, small), current
// on the calling thread while the object lives, one at a time. Xlib's
// headers stay out of here: their macros (None, Bool) clash with the test
// framework's.
#pragma once
#include "glapi.h"

class GLContext {
public:
    GLContext(int width = 64, int height = 64);
    ~GLContext();
    bool ok() const { return ok_; }
    // Whether there is a display to ask at all (DISPLAY is set).
    bool has_display() const { return has_display_; }

private:
    bool ok_ = false;
    bool has_display_ = false;
};
