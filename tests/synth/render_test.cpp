// The renderer is deterministic: the same excerpt gives the same samples for
// any number of threads, and the same Ogg bytes every time.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include "encoder.h"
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

std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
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
    std::string x = slurp(a), y = slurp(b);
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
    remove(a.c_str());
    remove(b.c_str());
    remove(dir.c_str());
}

}  // namespace
