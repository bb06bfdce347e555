// Start and stop the music over and over, stopping at any moment of the
// priming, the refill or the end of the stream. Built with a sanitizer: a
// refill that ran on after FreeMusic began, or on released state, is reported
// by it and fails the run.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "main.h"
#include "qx_music.h"
#include "tone_ogg.h"

std::atomic<bool> qx_isrunning{true};

static int refill_threads()
{
    int count = 0;
    DIR *tasks = opendir("/proc/self/task");
    while (struct dirent *task = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        if (comm >> name && name == "qx_music")
            count++;
    }
    closedir(tasks);
    return count;
}

TEST(MusicHammer, StartAndStopAtAnyMoment)
{
    std::string dir = testing::TempDir() + "hammer-" + std::to_string(getpid());
    std::string long_path = dir + "-long.ogg", short_path = dir + "-short.ogg";
    ASSERT_TRUE(write_tone_ogg(long_path, 48000, 2, 2.0));
    ASSERT_TRUE(write_tone_ogg(short_path, 44100, 1, 0.35));  // ends during the refill
    srand(7);
    for (int round = 0; round < 24; round++) {
        qx_isrunning.store(true);
        InitMusic((round % 3 == 2 ? short_path : long_path).c_str());
        ASSERT_NE(qx_audio, nullptr);
        AsyncPlay();
        std::this_thread::sleep_for(std::chrono::milliseconds(rand() % 400));
        FreeMusic();
        EXPECT_EQ(refill_threads(), 0) << "round " << round;
        EXPECT_EQ(qx_audio, nullptr);
    }
    remove(long_path.c_str());
    remove(short_path.c_str());
}
