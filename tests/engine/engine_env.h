// The engine tests' GL context and clock.
#pragma once
#include <string>

#include "glapi.h"

// The demo clock as the tests drive it: getTimeInterval returns this.
extern double test_now;
// What the GL and the setup looked like when startTime ran.
struct ClockStartSnapshot {
    int starts;             // how many times startTime ran
    GLint matrix_mode;      // at that moment
    bool modelview_identity;
    bool programs_built;    // fade_prg, the last program, already linked
    bool weights_loaded;    // attrib already read
};
extern ClockStartSnapshot clock_start;

// Runs the setup in dir (its data/ and shaders/) and comes back to the
// working directory of before.
void init_in(const char *dir, int width = 1024, int height = 768);

// Works in dir for its lifetime, then goes back.
struct InDir {
    explicit InDir(const std::string &dir);
    ~InDir();
    std::string before;
};
