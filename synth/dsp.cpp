// Decibels and notes, the seeded generator and the denormal guard.
#include "dsp.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

// Converts between decibels, linear gain, note numbers and hertz through base-2 exponentials and
// logarithms, and draws repeatable random numbers from state the caller holds. A generator is
// seeded first; each float draw then takes one step of the integer generator. The denormal guard
// changes only the calling thread's floating-point control register.
double syn_db_to_gain(double db) { return syn_exp2(db * (0.05 * 3.32192809488736234787)); }

double syn_gain_to_db(double g) { return 20.0 * 0.30102999566398119521 * syn_log2(g); }

double syn_note_hz(double note) { return 440.0 * syn_exp2((note - 69.0) / 12.0); }

static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void syn_rng_seed(SynRng *r, uint32_t seed)
{
    // splitmix32 spreads one seed over the four words of state.
    uint32_t z = seed;
    for (int i = 0; i < 4; i++) {
        z += 0x9e3779b9u;
        uint32_t t = z;
        t = (t ^ (t >> 16)) * 0x85ebca6bu;
        t = (t ^ (t >> 13)) * 0xc2b2ae35u;
        r->s[i] = t ^ (t >> 16);
    }
    // syn_rng_next only xors, shifts and rotates the state, so four zero words would stay zero for
    // good.
    if ((r->s[0] | r->s[1] | r->s[2] | r->s[3]) == 0) r->s[0] = 1;
}

uint32_t syn_rng_next(SynRng *r)
{
    uint32_t *s = r->s;
    uint32_t result = s[0] + s[3];
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

float syn_rng_bipolar(SynRng *r) { return (float)((int32_t)syn_rng_next(r)) * (1.0f / 2147483648.0f); }

// The top 24 bits fit a float exactly, so the result never rounds up to 1.
float syn_rng_unit(SynRng *r) { return (float)(syn_rng_next(r) >> 8) * (1.0f / 16777216.0f); }

void syn_denormal_guard()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    fpcr |= (1ull << 24);
    __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
#endif
}
