// Envelopes never jump: whatever the gate does, one sample moves the level
// by no more than the steepest ramp allows (a 2 ms attack).
#include <gtest/gtest.h>

#include <cmath>

#include "env.h"
#include "voice.h"

namespace {

struct Case {
    const char *name;
    SynAdsr adsr;
    int off_at;      // sample of gate off
    int retrigger;   // sample of a second gate on (0: none)
    int fast_at;     // sample of a cut (0: none)
};

TEST(Envelope, NoDiscontinuity)
{
    const Case cases[] = {
        {"released in its attack", {0.05f, 0.2f, 0.6f, 0.3f}, 1000, 0, 0},
        {"released in its decay", {0.01f, 0.5f, 0.3f, 0.2f}, 3000, 0, 0},
        {"held and released", {0.01f, 0.1f, 0.7f, 0.5f}, 20000, 0, 0},
        {"retriggered in its release", {0.01f, 0.1f, 0.7f, 0.5f}, 8000, 12000, 0},
        {"zero times are clamped", {0.0f, 0.0f, 0.5f, 0.0f}, 500, 700, 0},
        {"cut while sounding", {0.01f, 0.1f, 0.9f, 2.0f}, 30000, 0, 9000},
        {"no sustain", {0.002f, 0.3f, 0.0f, 0.3f}, 40000, 0, 0},
    };
    const double max_step = 1.0 / (0.002 * SYN_RATE) + 1e-9;
    for (const Case &c : cases) {
        SynEnv e = {};
        syn_env_init(&e, &c.adsr);
        syn_env_gate_on(&e);
        double prev = 0.0, worst = 0.0;
        bool ended = false;
        for (int i = 0; i < 3 * SYN_RATE; i++) {
            if (i == c.off_at) syn_env_gate_off(&e);
            if (c.retrigger && i == c.retrigger) syn_env_gate_on(&e);
            if (c.retrigger && i == c.retrigger + 2000) syn_env_gate_off(&e);
            if (c.fast_at && i == c.fast_at) syn_env_fast_release(&e, 0.004);
            double v = syn_env_next(&e);
            ASSERT_GE(v, 0.0) << c.name;
            ASSERT_LE(v, 1.0) << c.name;
            worst = std::max(worst, std::fabs(v - prev));
            prev = v;
            if (e.stage == ENV_IDLE) {
                ended = true;
                break;
            }
        }
        EXPECT_LE(worst, max_step) << c.name;
        EXPECT_TRUE(ended) << c.name << ": never reached silence";
        EXPECT_EQ(prev, 0.0) << c.name << ": ended above zero";
    }
}

TEST(Envelope, VoiceEndsWithoutAClick)
{
    // A sine voice released mid-cycle: its last samples fall smoothly to zero.
    syn_tables_init();
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SINE;
    p.amp_env = {0.003f, 0.05f, 0.8f, 0.02f};
    SynVoice v;
    syn_voice_start(&v, &p, 69, 1.0f, 12345, 1);
    std::vector<float> l(SYN_RATE, 0.0f), r(SYN_RATE, 0.0f);
    syn_voice_render(&v, l.data(), r.data(), (int)l.size());
    EXPECT_FALSE(v.active);
    double sine_step = 2.0 * M_PI * 440.0 / SYN_RATE;  // steepest a full-scale 440 Hz sine moves
    double worst = 0.0;
    for (size_t i = 1; i < l.size(); i++) worst = std::max(worst, (double)std::fabs(l[i] - l[i - 1]));
    EXPECT_LT(worst, sine_step * 1.1);
    EXPECT_EQ(l.back(), 0.0f);
}

}  // namespace
