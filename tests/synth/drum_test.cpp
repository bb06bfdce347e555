// Every drum of the kit, struck once, sounds, stays finite, ends by itself
// (freeing its voice) and fades to nothing rather than stopping on a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "score/instruments.h"

namespace {

TEST(Drums, EveryHitSoundsAndEndsByItself)
{
    syn_tables_init();
    SynSong song;
    score_instruments(&song);
    int drums = 0;
    for (const SynTrack &t : song.tracks) {
        if (!t.is_drum) continue;
        SCOPED_TRACE(t.name);
        drums++;
        const int64_t length = SYN_RATE / 2;  // risers and swells grow over it
        SynVoice v;
        syn_voice_start_drum(&v, &t.drum, 45.0, 1.0f, length, 1234u);
        std::vector<float> l(12 * SYN_RATE, 0.0f), r(l.size(), 0.0f);
        size_t end = 0;
        for (size_t at = 0; at < l.size() && v.active; at += 256) {
            int n = (int)std::min<size_t>(256, l.size() - at);
            syn_voice_render(&v, &l[at], &r[at], n);
            end = at + n;
        }
        EXPECT_FALSE(v.active) << "still sounding after 12 s";
        float peak = 0.0f;
        size_t last = 0;
        for (size_t i = 0; i < end; i++) {
            ASSERT_TRUE(std::isfinite(l[i])) << "sample " << i;
            EXPECT_EQ(l[i], r[i]);
            if (std::fabs(l[i]) > peak) peak = std::fabs(l[i]);
            if (l[i] != 0.0f) last = i;
        }
        EXPECT_GT(peak, 0.05f);
        EXPECT_LT(std::fabs(l[last]), 1e-3f * peak) << "ends on a step at sample " << last;
    }
    EXPECT_GT(drums, 0);
}

}  // namespace
