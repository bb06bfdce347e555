// The renderer is deterministic: the same excerpt gives the same samples for
// any number of threads, and the same Ogg bytes every time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include "encoder.h"
#include "files.h"
#include "mixer.h"
#include "score/score.h"

namespace {

// Two seconds over the burst, where the most tracks play at once.
SynMix render(int threads)
{
    SynSong song;
    score_build(&song);
    SynRenderOptions opt = {244.0, 246.0, threads, false};
    SynMix mix;
    syn_render(&song, &opt, &mix);
    return mix;
}

std::string temp_dir()
{
    char tmpl[] = "/tmp/nimbora-synth-XXXXXX";
    const char *d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

TEST(Render, SameSamplesForAnyThreadCount)
{
    SynMix one = render(1), three = render(3);
    ASSERT_EQ(one.l.size(), (size_t)(2 * SYN_RATE));
    EXPECT_TRUE(one.l == three.l);
    EXPECT_TRUE(one.r == three.r);
    double energy = 0.0;
    for (float x : one.l) energy += (double)x * x;
    EXPECT_GT(energy, 1.0);  // the excerpt is not silence
}

TEST(Render, SameBytesTwice)
{
    std::string dir = temp_dir();
    std::string a = dir + "/a.ogg", b = dir + "/b.ogg";
    for (const std::string &path : {a, b}) {
        SynMix mix = render(2), master;
        syn_master(&mix, &master, -14.0, -2.6);
        ASSERT_TRUE(syn_encode_ogg(path.c_str(), master.l, master.r, 0.5f, false));
    }
    std::string x = read_file(a), y = read_file(b);
    EXPECT_GT(x.size(), 10000u);
    EXPECT_TRUE(x == y);

    // And the player's decoder reads it as 44.1 kHz stereo of the right length.
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen(a.c_str(), &vf), 0);
    vorbis_info *vi = ov_info(&vf, -1);
    EXPECT_EQ(vi->rate, 44100);
    EXPECT_EQ(vi->channels, 2);
    EXPECT_EQ(ov_pcm_total(&vf, -1), 2 * SYN_RATE);
    ov_clear(&vf);
    remove_dir(dir);
}

}  // namespace

namespace {

// One second of a wide unison sine at `hz` on a track of the given width.
SynMix wide_note(double hz, float width)
{
    SynSong song;
    song.length = 1.2;
    song.reverb_size = 0.5;
    song.reverb_t60 = 1.0;
    song.reverb_damp = 5000.0;
    SynTrack t;
    t.name = "wide";
    t.is_drum = false;
    t.patch = syn_patch_default();
    t.patch.wave1 = WAVE_SINE;
    t.patch.unison = 3;
    t.patch.detune_cents = 30.0f;
    t.patch.width = 1.0f;
    t.drum = syn_drum_default();
    t.level_db = -30.0f;  // under the bus compressor's threshold
    t.pan = 0.0f;
    t.reverb = t.delay = t.duck = 0.0f;
    t.width = width;
    t.polyphony = 1;
    t.notes.push_back({0.0, 1.0, (float)(69.0 + 12.0 * std::log2(hz / 440.0)), 1.0f});
    song.tracks.push_back(t);
    SynRenderOptions opt = {0.0, 1.0, 1, false};
    SynMix mix;
    syn_render(&song, &opt, &mix);
    return mix;
}

void mid_side(const SynMix &m, double *mid, double *side)
{
    *mid = *side = 0.0;
    for (size_t i = 0; i < m.l.size(); i++) {
        double a = 0.5 * (m.l[i] + m.r[i]), b = 0.5 * (m.l[i] - m.r[i]);
        *mid += a * a;
        *side += b * b;
    }
}

}  // namespace

// A track's width scales its side above the fold and leaves only the middle
// under it; the middle is never touched.
TEST(Render, WidthScalesTheSideAboveTheFoldAndMakesTheLowsMono)
{
    struct Case {
        double hz;
        float width;
        double side_lo, side_hi;  // side energy against the track as the patch makes it
    } cases[] = {
        {1000.0, 2.0f, 3.6, 4.4},   // four times the energy, twice the amplitude
        {1000.0, 0.5f, 0.2, 0.3},
        {1000.0, 1.0f, 0.9, 1.1},
        {50.0, 2.0f, 0.0, 0.1},     // under the fold: mono whatever the width
        {50.0, 1.0f, 0.0, 0.1},
    };
    for (const Case &c : cases) {
        double mid0, side0, mid, side;
        mid_side(wide_note(c.hz, 0.0f), &mid0, &side0);
        mid_side(wide_note(c.hz, c.width), &mid, &side);
        ASSERT_GT(side0, 0.01 * mid0) << c.hz << " Hz: the unison is not wide to begin with";
        EXPECT_GE(side / side0, c.side_lo) << c.hz << " Hz, width " << c.width;
        EXPECT_LE(side / side0, c.side_hi) << c.hz << " Hz, width " << c.width;
        EXPECT_NEAR(mid / mid0, 1.0, 1e-6) << c.hz << " Hz, width " << c.width;
    }
}
