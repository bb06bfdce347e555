// Band-limited oscillators: one wavetable per semitone, each holding only the
// partials that stay below SYN_BAND_LIMIT at the top of its semitone, so no
// partial ever folds back from above the Nyquist frequency.
#pragma once
#include "dsp.h"

enum SynWave { WAVE_SINE, WAVE_SAW, WAVE_SQUARE, WAVE_TRIANGLE, WAVE_COUNT };

constexpr int SYN_TABLE_BITS = 12;
constexpr int SYN_TABLE_SIZE = 1 << SYN_TABLE_BITS;
constexpr int SYN_TABLE_NOTES = 136;
constexpr double SYN_BAND_LIMIT = 20000.0;

// Builds the tables once; safe to call from any thread, any number of times.
void syn_tables_init();
// The table to play `wave` at `hz` with (first call syn_tables_init).
const float *syn_table(SynWave wave, double hz);
// Highest partial a table holds at the top of its semitone (for tests).
int syn_table_partials(SynWave wave, double hz);

// Linear interpolation in a table; phase in [0, 1).
inline float syn_table_read(const float *table, double phase)
{
    double idx = phase * SYN_TABLE_SIZE;
    int i = (int)idx;
    float fr = (float)(idx - i);
    return table[i] + fr * (table[i + 1] - table[i]);
}

inline double syn_phase_wrap(double p) { return p - (double)(long)p; }
