// Band-limited oscillators: at high notes every partial above the band limit
// is absent, so nothing folds back below Nyquist between the harmonics.
#include <gtest/gtest.h>

#include "spectrum.h"
#include "voice.h"

namespace {

const int N = 16384;

// Strongest component away from the harmonics of f (relative to the
// strongest harmonic), and the strongest between the band limit and Nyquist.
struct Alias {
    double inharmonic_db, above_limit_db;
};

Alias measure(const std::vector<double> &x, double f)
{
    std::vector<double> db = power_spectrum_db(x);
    double bin = (double)SYN_RATE / N, top = -300.0;
    for (double v : db) top = std::max(top, v);
    Alias a = {-300.0, -300.0};
    for (size_t k = 4; k < db.size(); k++) {
        double hz = k * bin;
        double h = hz / f, dist = std::fabs(h - std::round(h)) * f / bin;
        if (dist > 8.0) a.inharmonic_db = std::max(a.inharmonic_db, db[k] - top);
        if (hz > SYN_BAND_LIMIT + 8 * bin) a.above_limit_db = std::max(a.above_limit_db, db[k] - top);
    }
    return a;
}

// One note of a patch through the whole voice path (table choice, unison,
// envelope), skipping the attack.
std::vector<double> play(SynWave wave, double note, int unison)
{
    syn_tables_init();
    SynPatch p = syn_patch_default();
    p.wave1 = wave;
    p.unison = unison;
    p.detune_cents = 20.0f;
    p.amp_env = {0.002f, 0.1f, 1.0f, 0.1f};
    SynVoice v;
    syn_voice_start(&v, &p, note, 1.0f, 10 * SYN_RATE, 1);
    std::vector<float> l(N + 4096, 0.0f), r(N + 4096, 0.0f);
    syn_voice_render(&v, l.data(), r.data(), (int)l.size());
    return std::vector<double>(l.begin() + 4096, l.end());
}

struct Case {
    SynWave wave;
    double note;
    int unison;
};

TEST(Oscillator, NoAliasAtHighNotes)
{
    const Case cases[] = {
        {WAVE_SAW, 96, 1},      {WAVE_SAW, 100.3, 1}, {WAVE_SAW, 105, 1},   {WAVE_SQUARE, 98, 1},
        {WAVE_SQUARE, 103.7, 1}, {WAVE_TRIANGLE, 101, 1}, {WAVE_SAW, 93, 3},
    };
    for (const Case &c : cases) {
        Alias a = measure(play(c.wave, c.note, c.unison), syn_note_hz(c.note));
        // Unison copies are detuned: their harmonics are not those of f.
        if (c.unison == 1) {
            EXPECT_LT(a.inharmonic_db, -85.0) << "wave " << c.wave << " note " << c.note;
        }
        EXPECT_LT(a.above_limit_db, -85.0) << "wave " << c.wave << " note " << c.note;
    }
}

TEST(Oscillator, MeasureCatchesANaiveSaw)
{
    // The same measure on a naive saw at the same note finds its alias.
    double f = syn_note_hz(100.3);
    std::vector<double> x(N);
    double ph = 0.0;
    for (int i = 0; i < N; i++) {
        x[i] = 2.0 * ph - 1.0;
        ph += f / SYN_RATE;
        ph -= std::floor(ph);
    }
    Alias a = measure(x, f);
    EXPECT_GT(a.inharmonic_db, -40.0);
}

TEST(Oscillator, TablesKeepPartialsUnderTheLimit)
{
    syn_tables_init();
    for (double note = 20; note < 130; note += 0.37) {
        double hz = syn_note_hz(note);
        EXPECT_LE(syn_table_partials(WAVE_SAW, hz) * hz, SYN_BAND_LIMIT + 1e-6) << note;
    }
}

}  // namespace
