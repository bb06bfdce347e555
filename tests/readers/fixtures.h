// Test helpers: a scratch directory per test, small files, the captured
// standard output of a call.
#pragma once
#include <functional>
#include <string>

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

void write_file(const std::string &path, const std::string &bytes);
std::string read_file(const std::string &path);
// Runs a shell command; true when it exits 0.
bool run(const std::string &command);
// What fn printed on standard output.
std::string stdout_of(const std::function<void()> &fn);
