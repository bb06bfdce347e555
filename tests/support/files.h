// Files for the tests: a whole file read or written, and a scratch
// directory removed with all it holds.
#pragma once
#include <string>
#include <vector>

// The file's bytes; "" when it cannot be read.
std::string read_file(const std::string &path);
// A text's lines (a file's, a command's output), without their line breaks;
// a last line with no break is a line too.
std::vector<std::string> lines_of(const std::string &text);
// Replaces (or makes) the file at path with these bytes.
void write_file(const std::string &path, const std::string &bytes);
// Removes a scratch directory of the tests and everything below it; anything
// not under /tmp/nimbora- is left alone, so that a wrong path removes nothing.
void remove_dir(const std::string &dir);
