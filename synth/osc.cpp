// Wavetables by additive synthesis. Tables are built from the highest note
// down, each adding the partials that fit under the band limit at its pitch.
#include "osc.h"

#include <mutex>
#include <vector>

// Oscillator tables ----------------------------------------------------------
// All tables of all waves, SYN_TABLE_SIZE + 1 floats each (a guard sample for
// interpolation), built once by syn_tables_init and read-only afterwards.
static std::vector<float> syn_tables;
static int syn_table_harmonics[SYN_TABLE_NOTES];
static std::once_flag syn_tables_once;
// ---------------------------------------------------------------------------

constexpr int SIZE1 = SYN_TABLE_SIZE + 1;
// Very low tables stop here: linear interpolation stays clean up to it.
constexpr int MAX_HARMONICS = 1000;

static float *table_at(int wave, int t) { return &syn_tables[((size_t)wave * SYN_TABLE_NOTES + t) * SIZE1]; }

static double partial_amp(int wave, int k)
{
    switch (wave) {
    case WAVE_SAW: return (2.0 / PI_D) / k;
    case WAVE_SQUARE: return (k & 1) ? (4.0 / PI_D) / k : 0.0;
    case WAVE_TRIANGLE:
        if (!(k & 1)) return 0.0;
        return ((k / 2) & 1 ? -1.0 : 1.0) * (8.0 / (PI_D * PI_D)) / ((double)k * k);
    default: return k == 1 ? 1.0 : 0.0;
    }
}

static void build()
{
    syn_tables.assign((size_t)WAVE_COUNT * SYN_TABLE_NOTES * SIZE1, 0.0f);
    std::vector<double> sine(SYN_TABLE_SIZE), acc(SYN_TABLE_SIZE);
    for (int i = 0; i < SYN_TABLE_SIZE; i++) sine[i] = syn_sin(TWO_PI_D * i / SYN_TABLE_SIZE);
    for (int t = 0; t < SYN_TABLE_NOTES; t++) {
        int h = (int)(SYN_BAND_LIMIT / syn_note_hz(t));
        syn_table_harmonics[t] = h < 1 ? 1 : (h > MAX_HARMONICS ? MAX_HARMONICS : h);
    }
    for (int w = 0; w < WAVE_COUNT; w++) {
        for (double &a : acc) a = 0.0;
        int done = 0;
        for (int t = SYN_TABLE_NOTES - 1; t >= 0; t--) {
            for (int k = done + 1; k <= syn_table_harmonics[t]; k++) {
                double amp = partial_amp(w, k);
                if (amp == 0.0) continue;
                // k * i mod size picks sin(2 pi k i / size) exactly from one table.
                for (int i = 0; i < SYN_TABLE_SIZE; i++) acc[i] += amp * sine[(size_t)k * i & (SYN_TABLE_SIZE - 1)];
            }
            if (syn_table_harmonics[t] > done) done = syn_table_harmonics[t];
            float *dst = table_at(w, t);
            for (int i = 0; i < SYN_TABLE_SIZE; i++) dst[i] = (float)acc[i];
            dst[SYN_TABLE_SIZE] = dst[0];
        }
    }
}

void syn_tables_init() { std::call_once(syn_tables_once, build); }

static int table_index(double hz)
{
    if (hz <= 8.0) return 0;
    // The semitone at or above hz, so the table's partials stay under the limit.
    double note = 69.0 + 12.0 * syn_log2(hz / 440.0);
    int t = (int)note;
    if (t < note) t++;
    if (t < 0) t = 0;
    if (t >= SYN_TABLE_NOTES) t = SYN_TABLE_NOTES - 1;
    return t;
}

const float *syn_table(SynWave wave, double hz) { return table_at(wave, table_index(hz)); }

int syn_table_partials(SynWave wave, double hz) { return syn_table_harmonics[table_index(hz)]; }
