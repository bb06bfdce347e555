// Filters stay finite and bounded on full-scale noise at any setting, and on
// silence they settle to exact zeros without ever holding a subnormal number
// (run here without flush-to-zero, so only our own state flushing helps).
#include <gtest/gtest.h>

#include <cmath>

#include "filter.h"

namespace {

struct Setting {
    int mode;
    double hz, res;
};

const Setting SETTINGS[] = {
    {FILTER_LP, 30, 0.5},    {FILTER_LP, 1000, 8},  {FILTER_LP, 20000, 20}, {FILTER_BP, 200, 20},
    {FILTER_HP, 8000, 4},    {FILTER_BP, 15000, 12}, {FILTER_LADDER, 40, 1.0}, {FILTER_LADDER, 1500, 0.95},
    {FILTER_LADDER, 19000, 1.0}, {FILTER_LADDER, 500, 0.0},
};

struct Filter {
    SynSvf svf = {};
    SynLadder ladder = {};
    int mode;
    void set(double hz, double res)
    {
        if (mode == FILTER_LADDER) {
            syn_ladder_set(&ladder, hz, res);
            syn_ladder_flush(&ladder);
        } else {
            syn_svf_set(&svf, hz, res);
            syn_svf_flush(&svf);
        }
    }
    float run(float x) { return mode == FILTER_LADDER ? syn_ladder_run(&ladder, x) : syn_svf_mode(&svf, x, mode); }
    bool subnormal() const
    {
        const float s[] = {svf.ic1, svf.ic2, ladder.s[0], ladder.s[1], ladder.s[2], ladder.s[3]};
        for (float v : s)
            if (std::fpclassify(v) == FP_SUBNORMAL) return true;
        return false;
    }
};

TEST(Filter, FiniteOnFullScaleNoise)
{
    for (const Setting &st : SETTINGS) {
        Filter f;
        f.mode = st.mode;
        SynRng rng;
        syn_rng_seed(&rng, 7);
        float peak = 0.0f;
        for (int i = 0; i < 2 * SYN_RATE; i++) {
            // The cutoff sweeps an octave either way, at control rate.
            if (i % SYN_CONTROL == 0) f.set(st.hz * syn_exp2(std::sin(i * 1e-4)), st.res);
            float y = f.run(syn_rng_unit(&rng) < 0.5f ? -1.0f : 1.0f);
            ASSERT_TRUE(std::isfinite(y)) << st.mode << " " << st.hz;
            peak = std::max(peak, std::fabs(y));
        }
        EXPECT_LT(peak, st.mode == FILTER_LADDER ? 4.0f : 60.0f) << st.mode << " " << st.hz;
    }
}

TEST(Filter, SilenceSettlesToExactZero)
{
    for (const Setting &st : SETTINGS) {
        if (st.mode == FILTER_LADDER && st.res >= 1.0) continue;  // self-oscillation is meant to ring
        Filter f;
        f.mode = st.mode;
        f.set(st.hz, st.res);
        f.run(1.0f);  // one impulse, then silence for ten seconds
        bool subnormal = false;
        float last = 1.0f;
        for (int i = 0; i < 10 * SYN_RATE; i++) {
            if (i % SYN_CONTROL == 0) f.set(st.hz, st.res);
            last = f.run(0.0f);
            ASSERT_TRUE(std::isfinite(last));
            subnormal = subnormal || f.subnormal() || std::fpclassify(last) == FP_SUBNORMAL;
        }
        EXPECT_FALSE(subnormal) << st.mode << " " << st.hz;
        EXPECT_EQ(last, 0.0f) << st.mode << " " << st.hz;
    }
}

}  // namespace
