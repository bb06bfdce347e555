// The refill's failure cases, driven step by step on the real "default"
// device (the bench's sound server): a device left to run dry, and a refill
// thread that cannot be started.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "main.h"
#include "qx_music.h"
#include "tone_ogg.h"

std::atomic<bool> qx_isrunning{true};

namespace {

class RefillTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = testing::TempDir() + "refill-" + std::to_string(getpid()) + ".ogg";
        ASSERT_TRUE(write_tone_ogg(path, 44100, 2, 3.0));
        qx_isrunning.store(true);
        testing::internal::CaptureStdout();
        InitMusic(path.c_str());
        ASSERT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_NE(qx_audio, nullptr);
    }
    void TearDown() override
    {
        FreeMusic();
        remove(path.c_str());
    }

    // One period queued, the device started and left alone until it has
    // played it all and fallen into an underrun.
    void run_dry()
    {
        // PipeWire plays silence through a dry spell and reports no underrun
        // to either ALSA plugin: a dry device is had on PulseAudio alone.
        const char *stack = getenv("NIMBORA_BENCH_STACK");
        if (stack && std::string(stack) == "pipewire")
            GTEST_SKIP() << "PipeWire's ALSA devices never run dry";
        PlayingMusic(qx_audio);
        ASSERT_EQ(snd_pcm_start(qx_audio), 0);
        for (int i = 0; i < 100 && snd_pcm_avail_update(qx_audio) >= 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(snd_pcm_avail_update(qx_audio), -EPIPE);
    }

    std::string path;
};

TEST_F(RefillTest, AWriteToADryDeviceReportsTheUnderrunAndTheStreamGoesOn)
{
    run_dry();
    if (IsSkipped() || HasFatalFailure())
        return;
    testing::internal::CaptureStdout();
    PlayingMusic(qx_audio);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "underrun Broken pipe\n");
    // Recovered, with the period written again: queued, not lost.
    EXPECT_EQ(snd_pcm_state(qx_audio), SND_PCM_STATE_PREPARED);
    snd_pcm_uframes_t buffer, period;
    ASSERT_EQ(snd_pcm_get_params(qx_audio, &buffer, &period), 0);
    EXPECT_EQ((snd_pcm_sframes_t)buffer - snd_pcm_avail(qx_audio), (snd_pcm_sframes_t)qx_frames);
    // The next top-up fills the device and it plays again.
    testing::internal::CaptureStdout();
    PlayingCallback(qx_audio);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(snd_pcm_state(qx_audio), SND_PCM_STATE_RUNNING);
}

TEST_F(RefillTest, AWakeUpOnADryDeviceReportsTheUpdateErrorAndWritesNothing)
{
    run_dry();
    if (IsSkipped() || HasFatalFailure())
        return;
    testing::internal::CaptureStdout();
    PlayingCallback(qx_audio);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "update error: Broken pipe\n");
    snd_pcm_uframes_t buffer, period;
    ASSERT_EQ(snd_pcm_get_params(qx_audio, &buffer, &period), 0);
    EXPECT_EQ(snd_pcm_avail(qx_audio), (snd_pcm_sframes_t)buffer);  // empty: nothing written
    // Recovered: the next wake-up refills it and it plays on.
    testing::internal::CaptureStdout();
    PlayingCallback(qx_audio);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(snd_pcm_state(qx_audio), SND_PCM_STATE_RUNNING);
}

static long mapped_bytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key)
        if (key == "VmSize:" && status >> kb)
            break;
    return kb * 1024;
}

TEST_F(RefillTest, ARefillThreadThatCannotStartIsReportedAndThePrimedPeriodsStillPlay)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#endif
    // Room for the priming, none for a thread's stack.
    struct rlimit saved, tight;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    tight = saved;
    tight.rlim_cur = (rlim_t)mapped_bytes() + 4 * 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    testing::internal::CaptureStdout();
    AsyncPlay();
    std::string out = testing::internal::GetCapturedStdout();
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(out, "No async handler. Reason = Resource temporarily unavailable -11\n");
    EXPECT_EQ(snd_pcm_state(qx_audio), SND_PCM_STATE_RUNNING);
}

}  // namespace
