// Test helpers: a scratch directory per test, the captured standard output
// of a call; small files are read and written with files.h.
#pragma once
#include <functional>
#include <string>

#include "files.h"

// A fresh directory under the system's temporary folder, removed with its
// contents when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string path(const std::string &name) const { return dir_ + "/" + name; }
    const std::string &dir() const { return dir_; }

private:
    std::string dir_;
};

// Runs a shell command; true when it exits 0.
bool run(const std::string &command);
// What fn printed on standard output.
std::string stdout_of(const std::function<void()> &fn);
