// The device's hardware set-up on the real ALSA library: the rate is settled
// before the channel count is asked for, so that on a device whose channel
// counts depend on the rate the channels are chosen among those it plays at
// the rate it settled on; a channel count it cannot play is still refused
// with one line. The two calls are recorded in front of ALSA (the linker's
// --wrap), with what the configuration space held when each was made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main.h"
#include "qx_music.h"
#include "tone_ogg.h"

std::atomic<bool> qx_isrunning{true};

namespace {

struct HwCall {
    std::string fn;      // "rate" or "channels"
    unsigned asked;      // the value asked for
    bool rate_settled;   // the rate was a single value when the call was made
    unsigned rate;       // that value (after the call, for "rate")
    int result;
};
std::vector<HwCall> calls;

// The rate the configuration space holds, if it holds only one.
bool settled_rate(const snd_pcm_hw_params_t *hw, unsigned *rate)
{
    int dir = 0;
    *rate = 0;
    return snd_pcm_hw_params_get_rate(hw, rate, &dir) == 0;
}

}  // namespace

extern "C" {
int __real_snd_pcm_hw_params_set_rate_near(snd_pcm_t *, snd_pcm_hw_params_t *, unsigned *, int *);
int __wrap_snd_pcm_hw_params_set_rate_near(snd_pcm_t *pcm, snd_pcm_hw_params_t *hw, unsigned *rate,
                                           int *dir)
{
    unsigned asked = *rate;
    int result = __real_snd_pcm_hw_params_set_rate_near(pcm, hw, rate, dir);
    HwCall call{"rate", asked, false, 0, result};
    call.rate_settled = settled_rate(hw, &call.rate);
    calls.push_back(call);
    return result;
}
int __real_snd_pcm_hw_params_set_channels(snd_pcm_t *, snd_pcm_hw_params_t *, unsigned);
int __wrap_snd_pcm_hw_params_set_channels(snd_pcm_t *pcm, snd_pcm_hw_params_t *hw, unsigned channels)
{
    HwCall call{"channels", channels, false, 0, 0};
    call.rate_settled = settled_rate(hw, &call.rate);
    call.result = __real_snd_pcm_hw_params_set_channels(pcm, hw, channels);
    calls.push_back(call);
    return call.result;
}
}

namespace {

// ALSA reads its configuration again once the cached one is dropped.
void use_alsa_config(const std::string &path)
{
    if (path.empty())
        unsetenv("ALSA_CONFIG_PATH");
    else
        setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    snd_config_update_free_global();
}

TEST(MusicSetup, TheRateIsSettledBeforeTheChannelCountIsAskedFor)
{
    const std::string dir = testing::TempDir() + "setup-" + std::to_string(getpid());
    const std::string mono = dir + "-mono.conf";
    // One binding to one channel of a null device: a device that plays mono only.
    FILE *f = fopen(mono.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("pcm.!default { type multi slaves.a { pcm { type null } channels 1 } "
          "bindings.0 { slave a channel 0 } }\n", f);
    fclose(f);

    struct Case {
        const char *device;
        std::string config;  // ALSA's configuration, "" for the bench's own
        int rate, channels;
        bool plays;
        std::string output;
    } cases[] = {
        {"the bench's", "", 48000, 2, true, ""},
        {"the bench's", "", 44100, 1, true, ""},
        {"a mono", mono, 44100, 1, true, ""},
        {"a mono", mono, 44100, 2, false,
         "music: the playback device \"default\" cannot play 2 channels: Invalid argument\n"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.device) + " device, " + std::to_string(c.rate) + " Hz, " +
                     std::to_string(c.channels) + " channels");
        const std::string path = dir + ".ogg";
        ASSERT_TRUE(write_tone_ogg(path, c.rate, c.channels, 1.0));
        use_alsa_config(c.config);
        calls.clear();
        testing::internal::CaptureStdout();
        InitMusic(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(qx_audio != nullptr, c.plays);
        FreeMusic();
        remove(path.c_str());

        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].fn, "rate");
        EXPECT_EQ(calls[0].asked, (unsigned)c.rate);
        EXPECT_EQ(calls[0].result, 0);
        EXPECT_TRUE(calls[0].rate_settled);
        EXPECT_EQ(calls[1].fn, "channels");
        EXPECT_EQ(calls[1].asked, (unsigned)c.channels);
        EXPECT_TRUE(calls[1].rate_settled) << "the channels were asked for before the rate was settled";
        EXPECT_EQ(calls[1].rate, calls[0].rate);
        EXPECT_EQ(calls[1].result == 0, c.plays);
    }
    use_alsa_config("");
    remove(mono.c_str());
}

}  // namespace
