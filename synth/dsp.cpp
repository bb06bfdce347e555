// Arithmetic-only maths, the seeded generator and the denormal guard.
#include "dsp.h"

#include <cmath>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

// Builds exponentials, logarithms and trigonometry from basic arithmetic plus floor, frexp and
// ldexp. Gain and pitch conversions go through syn_exp2 and syn_log2, while sine, cosine and
// tangent share one range reduction and two series. The generator's state belongs to the caller
// and must be seeded before the first draw. The denormal guard alters the calling thread's
// floating-point mode, so each thread that wants it needs its own call.
double syn_exp2(double x)
{
    if (x > 1000.0) x = 1000.0;
    if (x < -1000.0) x = -1000.0;
    // Rounding to nearest keeps the series short: 3.7 splits into n = 4 and -0.3, giving 0.812 x
    // 16 = 13.0.
    double n = std::floor(x + 0.5);
    double f = (x - n) * 0.69314718055994530942;  // |f| <= ln2 / 2
    // Taylor series of e^f; the 12th term is below 1e-16 for |f| <= 0.35.
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 12; k++) {
        term *= f / k;
        sum += term;
    }
    return std::ldexp(sum, (int)n);
}

double syn_exp(double x) { return syn_exp2(x * 1.44269504088896340736); }

double syn_log2(double x)
{
    // Zero, negatives and NaN all land here, so a gain of 0 reads as about -6021 dB.
    if (!(x > 0.0)) return -1000.0;
    int e;
    double m = std::frexp(x, &e) * 2.0;  // [1, 2)
    e -= 1;
    // Centring m around 1 keeps |s| below 0.172, where ten terms suffice: 3 becomes 0.75 with e =
    // 2.
    if (m > 1.41421356237309504880) {
        m *= 0.5;
        e += 1;
    }
    double s = (m - 1.0) / (m + 1.0), s2 = s * s;
    double sum = 0.0, p = s;
    for (int k = 1; k <= 19; k += 2) {
        sum += p / k;
        p *= s2;
    }
    return e + 2.0 * sum * 1.44269504088896340736;
}

static double sin_core(double r)
{
    double r2 = r * r, term = r, sum = r;
    for (int k = 2; k <= 16; k += 2) {
        term *= -r2 / (k * (k + 1));
        sum += term;
    }
    return sum;
}

static double cos_core(double r)
{
    double r2 = r * r, term = 1.0, sum = 1.0;
    for (int k = 1; k <= 16; k += 2) {
        term *= -r2 / (k * (k + 1));
        sum += term;
    }
    return sum;
}

// Quarter turn index and remainder in [-pi/4, pi/4], with pi/2 in two parts
// so that the remainder keeps its precision for the arguments we use.
static double reduce(double x, long *quadrant)
{
    const double inv = 0.63661977236758134308;
    const double p1 = 1.57079632673412561417;
    const double p2 = 6.07710050650619224932e-11;
    // For x = 2, k is 1 and the remainder 0.429, so syn_sin returns cos(0.429) = 0.909.
    double k = std::floor(x * inv + 0.5);
    *quadrant = (long)k;
    return (x - k * p1) - k * p2;
}

double syn_sin(double x)
{
    long q;
    double r = reduce(x, &q);
    switch (q & 3) {
    case 0: return sin_core(r);
    case 1: return cos_core(r);
    case 2: return -sin_core(r);
    default: return -cos_core(r);
    }
}

double syn_cos(double x) { return syn_sin(x + SYN_PI / 2.0); }

double syn_tan(double x)
{
    long q;
    double r = reduce(x, &q);
    double s = sin_core(r), c = cos_core(r);
    return (q & 1) ? -c / s : s / c;
}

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
    // An all-zero state would reproduce itself for ever and yield only zeros.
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

// Both ends are reachable: integers close to 2^31 round up to it in float and give exactly 1.0.
float syn_rng_bipolar(SynRng *r) { return (float)((int32_t)syn_rng_next(r)) * (1.0f / 2147483648.0f); }

// The 24 bits kept fit a float exactly, so the result stays below 1.0.
float syn_rng_unit(SynRng *r) { return (float)(syn_rng_next(r) >> 8) * (1.0f / 16777216.0f); }

void syn_denormal_guard()
{
#if defined(__x86_64__) || defined(__i386__)
    // The OR keeps the rounding mode and exception masks while turning on flush-to-zero and
    // denormals-are-zero.
    _mm_setcsr(_mm_getcsr() | 0x8040);
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    fpcr |= (1ull << 24);
    __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
#endif
}
