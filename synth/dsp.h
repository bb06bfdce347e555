// Shared ground of the synthesizer: the sample rate, the maths every machine
// computes to the same bits (fmath.h), a seeded generator and the denormal
// guard every rendering thread sets.
#pragma once
#include <cstdint>

#include "fmath.h"

constexpr int SYN_RATE = 44100;
// Parameters (cutoffs, pitch glides, envelopes) are recomputed every this many samples.
constexpr int SYN_CONTROL = 32;

double syn_db_to_gain(double db);
double syn_gain_to_db(double g);
// Frequency of a (fractional) MIDI note number; 69 is 440 Hz.
double syn_note_hz(double note);

// xoshiro128+-style generator with a fixed seed per user: the same stream everywhere.
struct SynRng {
    uint32_t s[4];
};
void syn_rng_seed(SynRng *r, uint32_t seed);
uint32_t syn_rng_next(SynRng *r);
// Uniform in [-1, 1).
float syn_rng_bipolar(SynRng *r);
// Uniform in [0, 1).
float syn_rng_unit(SynRng *r);

// Flush-to-zero and denormals-are-zero for the calling thread.
void syn_denormal_guard();

// Feedback states that decay towards zero are cut to zero well above the
// denormal range, so no loop ever crawls through subnormal numbers.
inline float syn_flush(float x) { return (x > -1e-15f && x < 1e-15f) ? 0.0f : x; }
inline double syn_flush(double x) { return (x > -1e-30 && x < 1e-30) ? 0.0 : x; }

inline double syn_clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
