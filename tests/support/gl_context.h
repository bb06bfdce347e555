// A small off-screen GL context (a GLX pbuffer) on the test bench's X server,
// current on the calling thread while the object lives: the one context of
// the tests, fuzzers and benchmarks that need GL but no window (those that
// draw the demo use the frame renderer's window). Xlib's headers stay
// out of here: their macros (None, Bool) clash with the test framework's.
#pragma once
#include "glapi.h"

class GLContext {
public:
    GLContext(int width = 64, int height = 64);
    ~GLContext();
    bool ok() const { return context_ != nullptr; }
    bool has_display() const { return display_ != nullptr; }

private:
    void *display_ = nullptr;
    unsigned long pbuffer_ = 0;
    void *context_ = nullptr;
};
