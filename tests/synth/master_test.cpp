// The master's chain: the soft clipper leaves what lies under its knee alone
// and bends the rest smoothly below its top; the whole chain brings a piece to
// its loudness under the ceiling and lets a louder passage stay louder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx.h"
#include "loudness.h"
#include "mixer.h"

namespace {

TEST(Master, ClipperPassesUnderItsKneeAndBendsAbove)
{
    const double knee = 0.5, top = 1.0;
    std::vector<float> in, l, r;
    for (int i = -3000; i <= 3000; i++) in.push_back(i / 1000.0f);  // -3 .. 3
    l = r = in;
    syn_clip(l, r, knee, top);
    for (size_t i = 0; i < in.size(); i++) {
        SCOPED_TRACE(in[i]);
        EXPECT_EQ(l[i], r[i]);
        EXPECT_FLOAT_EQ(l[i], -l[in.size() - 1 - i]);  // odd
        if (std::fabs(in[i]) <= knee) {
            EXPECT_EQ(l[i], in[i]);
        } else {
            EXPECT_LT(std::fabs(l[i]), top);
            EXPECT_LE(std::fabs(l[i]), std::fabs(in[i]));
        }
        if (i > 0) {
            EXPECT_GT(l[i], l[i - 1]);  // monotonic, so nothing folds over
        }
    }
    // Smooth at the knee: the slope just above it is still about 1.
    std::vector<float> a = {0.5f, 0.501f}, b = a;
    syn_clip(a, b, knee, top);
    EXPECT_NEAR((a[1] - a[0]) / 0.001f, 1.0f, 0.01f);
}

// Kicks (a 60 Hz sine falling away every 0.4 s) over a steady 110 Hz tone,
// ten seconds at one level and ten 3 dB higher.
SynMix two_passages()
{
    SynMix m;
    m.first_frame = 0;
    for (int i = 0; i < 20 * SYN_RATE; i++) {
        double t = (double)i / SYN_RATE, k = std::fmod(t, 0.4);
        double x = 0.25 * std::sin(2 * M_PI * 110 * t) + std::exp(-k / 0.08) * std::sin(2 * M_PI * 60 * k);
        float g = t < 10.0 ? 0.2f : 0.2f * 1.41254f;
        m.l.push_back((float)(x * g));
        m.r.push_back((float)(x * g * 0.9));
    }
    return m;
}

TEST(Master, LouderPassageStaysLouderUnderTheCeiling)
{
    SynMix in = two_passages(), out;
    SynMasterReport rep = syn_master(&in, &out, -14.0, -2.6);
    EXPECT_NEAR(rep.loudness, -14.0, 0.1);
    EXPECT_NEAR(syn_loudness(out.l, out.r), -14.0, 0.1);
    EXPECT_LE(rep.true_peak_db, -2.59);
    double quiet = syn_loudness(out.l, out.r, SYN_RATE, 10 * SYN_RATE);
    double loud = syn_loudness(out.l, out.r, 11 * SYN_RATE, 20 * SYN_RATE);
    EXPECT_GE(loud - quiet, 2.0) << "quiet " << quiet << " LUFS, loud " << loud << " LUFS";
}

}  // namespace
