// BS.1770 K-weighting at our rate (the two biquads from their analogue
// prototypes) and gated integration.
#include "loudness.h"

#include <cstddef>

#include "dsp.h"

// One second-order section: the coefficients are normalised by a0, and z1 and z2 carry the
// filter's memory from sample to sample, so a channel needs its own copy.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1, z2;
};

// Transposed direct form II. z1 has to be updated before z2, because it needs the z2 of the
// previous sample.
static double run(Biquad *f, double x)
{
    double y = f->b0 * x + f->z1;
    f->z1 = f->b1 * x - f->a1 * y + f->z2;
    f->z2 = f->b2 * x - f->a2 * y;
    return y;
}

static void k_weighting(Biquad *shelf, Biquad *hp)
{
    // Bilinear transform with the corner prewarped, so the curve follows SYN_RATE.
    double K = syn_tan(PI_D * 1681.974450955533 / SYN_RATE);
    double Q = 0.7071752369554196;
    double Vh = syn_db_to_gain(3.999843853973347);
    double Vb = syn_exp2(0.4996667741545416 * syn_log2(Vh));
    double a0 = 1.0 + K / Q + K * K;
    *shelf = {(Vh + Vb * K / Q + K * K) / a0, 2.0 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0,
              2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0, 0, 0};
    // K, Q and a0 are reused for the high-pass. Its numerator 1, -2, 1 has a double zero at DC, so
    // a constant offset adds no loudness.
    K = syn_tan(PI_D * 38.13547087602444 / SYN_RATE);
    Q = 0.5003270373238773;
    a0 = 1.0 + K / Q + K * K;
    *hp = {1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0, 0, 0};
}

double syn_loudness(const std::vector<float> &l, const std::vector<float> &r, long from, long to)
{
    // Only l's length bounds the range, so r must be at least as long.
    if (to < 0 || to > (long)l.size()) to = (long)l.size();
    const long hop = SYN_RATE / 10;  // 100 ms; a block is four hops
    std::vector<double> hops;
    Biquad s[2], h[2];
    k_weighting(&s[0], &h[0]);
    s[1] = s[0];
    h[1] = h[0];
    double acc = 0.0;
    long count = 0;
    for (long i = from; i < to; i++) {
        double a = run(&h[0], run(&s[0], l[i])), b = run(&h[1], run(&s[1], r[i]));
        acc += a * a + b * b;
        if (++count == hop) {
            // Hops left incomplete at the end are dropped. Under 400 ms there is no block at all
            // and the result is -70.
            hops.push_back(acc / hop);
            acc = 0.0;
            count = 0;
        }
    }
    std::vector<double> blocks;
    // Ten hops give seven blocks, each starting 100 ms after the one before.
    for (size_t i = 3; i < hops.size(); i++) blocks.push_back(0.25 * (hops[i] + hops[i - 1] + hops[i - 2] + hops[i - 3]));
    // The factor turns log2 into log10; the tiny offset keeps silence finite.
    auto lufs = [](double ms) { return -0.691 + 10.0 * 0.30102999566398119521 * syn_log2(ms + 1e-30); };
    double sum = 0.0;
    long n = 0;
    for (double b : blocks)
        if (lufs(b) > -70.0) {
            sum += b;
            n++;
        }
    if (n == 0) return -70.0;
    // The mean is taken over energies and converted afterwards; averaging the LUFS values would
    // give another gate.
    double gate = lufs(sum / n) - 10.0;
    sum = 0.0;
    n = 0;
    for (double b : blocks)
        if (lufs(b) > gate) {
            sum += b;
            n++;
        }
    return n ? lufs(sum / n) : -70.0;
}
