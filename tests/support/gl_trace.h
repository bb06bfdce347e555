// Reads GL call traces: runs `apitrace dump` on a recorded trace and parses
// its lines into calls.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct TraceCall {
    std::string text;                                        // the line after its number
    std::string name;                                        // "glTranslatef"
    std::vector<std::pair<std::string, std::string>> args;   // as dumped: {"x", "7"}
    std::string result;                                      // after " = ", if any
    bool closed = false;   // false when the arguments run on past the line (a multi-line string)
    bool fake = false;     // apitrace's restatement of client-array pointers before a draw
    unsigned program = 0;  // the program in use when the call was made
    std::string arg(const std::string &key) const;           // "" when missing
    bool has(const std::string &key) const;
    double num(const std::string &key) const;                // NaN when not a number
};

// The calls of a dump, one for each numbered line, in order.
std::vector<TraceCall> read_trace(const std::string &dump);

// `apitrace dump` of a trace file, only the calls whose names match grep (a
// regular expression) unless grep is empty. False when apitrace fails.
bool dump_trace(const std::string &trace, const std::string &grep, std::string *dump);
