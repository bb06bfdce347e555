// Runs the scene driver under apitrace and reads the dump back as calls,
// split into the driver's steps, with the lines it printed.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gl_trace.h"

struct TraceRun {
    std::vector<std::vector<TraceCall>> steps;   // the calls of each step, in order
    std::vector<std::string> readback;           // the driver's "step N ..." lines
    std::map<std::string, unsigned> programs;    // "default_prg" -> GL name
    std::string output;                          // everything the driver printed
};

// Traces the driver with the given steps, run from the demo's directory.
// Returns false with a message when anything fails.
bool runTraced(const std::vector<std::string> &steps, TraceRun *run, std::string *error);

// The value of "key=" in a readback line ("program=default_prg" -> "default_prg").
std::string readbackField(const std::string &line, const std::string &key);
