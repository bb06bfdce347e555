/*
 * Backs the test helpers with mkdtemp, file streams, the shell and gtest's capture of standard
 * output.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

ScratchDir::ScratchDir()
{
    char pattern[] = "/tmp/nimbora-readers.XXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // dir_ stays empty when mkdtemp fails, and then there is nothing to remove.
    if (!dir_.empty()) run("rm -rf '" + dir_ + "'");
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool run(const std::string &command) { return system(command.c_str()) == 0; }

std::string stdout_of(const std::function<void()> &fn)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    // Text still in stdio's buffer must reach the capture before it is read.
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
