// The low end is spent where speakers can play it: the lowest note every
// track of the piece plays, struck alone, puts almost nothing under 30 Hz (no
// sub an octave under a low root, no drum settling in the rumble), and the
// master's low cut passes the bass and stops what lies under it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "score/score.h"
#include "spectrum.h"

namespace {

const int N = 1 << 19;  // twelve seconds, for the crash's long ring

// Percent of a sound's energy below hz.
double share_below(const std::vector<double> &x, double hz)
{
    std::vector<double> db = power_spectrum_db(x, false);
    double low = 0.0, all = 0.0;
    for (size_t k = 1; k < db.size(); k++) {
        double p = std::pow(10.0, db[k] / 10.0);
        all += p;
        if (k * (double)SYN_RATE / N < hz) low += p;
    }
    return 100.0 * low / all;
}

TEST(LowEnd, NoTrackPlaysUnder30Hz)
{
    syn_tables_init();
    SynSong song;
    score_build(&song);
    for (const SynTrack &t : song.tracks) {
        if (t.notes.empty()) continue;
        float lowest = t.notes[0].pitch;
        for (const SynNote &n : t.notes) lowest = std::min(lowest, n.pitch);
        SCOPED_TRACE(t.name + " at note " + std::to_string(lowest));
        SynVoice v;
        if (t.is_drum) syn_voice_start_drum(&v, &t.drum, lowest, 1.0f, SYN_RATE / 2, 99u);
        else syn_voice_start(&v, &t.patch, lowest, 1.0f, SYN_RATE, 99u);
        std::vector<float> l(N, 0.0f), r(N, 0.0f);
        for (int at = 0; at < N && v.active; at += 256) syn_voice_render(&v, &l[at], &r[at], 256);
        // What still rings at the end fades out rather than stopping on a step.
        std::vector<double> x(l.begin(), l.end());
        for (int i = N - N / 8; i < N; i++) x[i] *= 0.5 + 0.5 * std::cos(M_PI * (i - (N - N / 8)) / (N / 8));
        EXPECT_LT(share_below(x, 30.0), 1.0);
    }
}

// Steady level of a sine through the master's low cut, in dB.
double through_low_cut(double hz)
{
    SynLowCut f;
    syn_lowcut_init(&f, 30.0);
    double peak = 0.0;
    for (int i = 0; i < 4 * SYN_RATE; i++) {
        double y = syn_lowcut_run(&f, std::sin(2.0 * M_PI * hz * i / SYN_RATE));
        if (i >= 3 * SYN_RATE) peak = std::max(peak, std::fabs(y));
    }
    return 20.0 * std::log10(peak + 1e-30);
}

TEST(LowEnd, MasterLowCutPassesTheBassAndStopsRumble)
{
    struct {
        double hz, min_db, max_db;
    } const cases[] = {
        {10.0, -300.0, -37.0},  // four poles: 24 dB an octave
        {20.0, -15.0, -13.0},   {30.0, -3.3, -2.7},   {41.2, -0.9, -0.3},  // E1
        {55.0, -0.2, 0.01},     {1000.0, -0.01, 0.01},
    };
    for (const auto &c : cases) {
        double db = through_low_cut(c.hz);
        EXPECT_GE(db, c.min_db) << c.hz << " Hz";
        EXPECT_LE(db, c.max_db) << c.hz << " Hz";
    }
    // DC is stopped outright.
    SynLowCut f;
    syn_lowcut_init(&f, 30.0);
    double y = 0.0;
    for (int i = 0; i < 2 * SYN_RATE; i++) y = syn_lowcut_run(&f, 0.5);
    EXPECT_LT(std::fabs(y), 1e-9);
}

}  // namespace
