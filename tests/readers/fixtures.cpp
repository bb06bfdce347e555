/*
 * Creates and deletes scratch directories, runs shell commands and captures printed output,
 * flushing stdout around the call so that earlier buffered text stays out of it.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

ScratchDir::ScratchDir()
{
    char pattern[] = "/tmp/nimbora-readers.XXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
}

ScratchDir::~ScratchDir()
{
    remove_dir(dir_);
}

bool run(const std::string &command) { return system(command.c_str()) == 0; }

std::string stdout_of(const std::function<void()> &fn)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
