#include "fmath.h"

#include <cmath>

static const double LN2 = 0.69314718055994530942;
static const double LN2_HI = 6.93147180369123816490e-01, LN2_LO = 1.90821492927058770002e-10;
static const double LOG2_E = 1.44269504088896340736;
static const double TWO_OVER_PI = 0.63661977236758134308;
// Pi / 2 in two parts, so that the remainder keeps its precision.
static const double PIO2_HI = 1.57079632673412561417e+00, PIO2_LO = 6.07710050650619224932e-11;

// The remainder of x in [-pi/4, pi/4] after a whole number of quarter turns,
// and that number modulo 4.
static double reduce_quarter(double x, int *quarter)
{
    double k = std::floor(x * TWO_OVER_PI + 0.5);
    double m = std::fmod(k, 4.0);
    if (m < 0) m += 4.0;
    *quarter = (int)m;
    return (x - k * PIO2_HI) - k * PIO2_LO;
}

// sin of x, from the sine and cosine of the remainder: turns quarters later
// gives cos(x) = sin(x + pi/2).
static double by_quarter(double x, int turns, double (*sin_core)(double), double (*cos_core)(double))
{
    int q;
    double r = reduce_quarter(x, &q);
    switch ((q + turns) & 3) {
    case 0: return sin_core(r);
    case 1: return cos_core(r);
    case 2: return -sin_core(r);
    default: return -cos_core(r);
    }
}

// ---- the content generator's --------------------------------------------------

// 1 / n! for n = 0..12
static const double INV_FACT[13] = {1.0, 1.0, 0.5, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0, 1.0 / 720.0, 1.0 / 5040.0,
                                    1.0 / 40320.0, 1.0 / 362880.0, 1.0 / 3628800.0, 1.0 / 39916800.0,
                                    1.0 / 479001600.0};

double dexp(double x)
{
    if (x > 700.0) x = 700.0;
    if (x < -700.0) return 0.0;
    double k = std::floor(x * LOG2_E + 0.5);
    double r = (x - k * LN2_HI) - k * LN2_LO;  // |r| <= ln2 / 2
    // Taylor series to r^12 by Horner: error far below a double's last bit.
    double p = INV_FACT[12];
    for (int i = 11; i >= 0; i--) p = p * r + INV_FACT[i];
    return std::ldexp(p, (int)k);
}

double dlog(double x)
{
    if (x <= 0.0) return -745.0;
    int e;
    double m = std::frexp(x, &e);  // m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        e--;
    }
    double f = m - 1.0, s = f / (2.0 + f), s2 = s * s;
    // log(1 + f) = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), |s| < 0.172
    double sum = 0.0, pw = s;
    for (int i = 0; i < 12; i++) {
        sum += pw / (double)(2 * i + 1);
        pw *= s2;
    }
    return (double)e * LN2_HI + ((double)e * LN2_LO + 2.0 * sum);
}

double dpow(double x, double y)
{
    if (x <= 0.0) return y == 0.0 ? 1.0 : 0.0;
    if (y == 2.0) return x * x;
    if (y == 1.0) return x;
    return dexp(y * dlog(x));
}

// sin and cos of |r| <= pi/4, by Horner on their Taylor series in r^2.
static const double SIN_COEFFS[] = {1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0,
                                    -1.0 / 5040.0, 1.0 / 120.0, -1.0 / 6.0};   // 1/13! .. -1/3!
static const double COS_COEFFS[] = {1.0 / 87178291200.0, -1.0 / 479001600.0, 1.0 / 3628800.0,
                                    -1.0 / 40320.0, 1.0 / 720.0, -1.0 / 24.0, 0.5};  // 1/14! .. 1/2!

static double horner(const double *coeffs, int n, double r2)
{
    double q = coeffs[0];
    for (int i = 1; i < n; i++) q = q * r2 + coeffs[i];
    return q;
}
static double sin_poly(double r) { return r + r * (r * r) * horner(SIN_COEFFS, 6, r * r); }
static double cos_poly(double r) { return 1.0 - (r * r) * horner(COS_COEFFS, 7, r * r); }

double dsin(double x) { return by_quarter(x, 0, sin_poly, cos_poly); }
double dcos(double x) { return by_quarter(x, 1, sin_poly, cos_poly); }

// atan of 0 <= t <= 1.
static double atan_unit(double t)
{
    // Two half-angle steps bring t below tan(pi/16) ~ 0.2.
    for (int i = 0; i < 2; i++) t = t / (1.0 + std::sqrt(1.0 + t * t));
    double t2 = t * t, pw = t, sum = 0.0;
    for (int i = 0; i < 14; i++) {
        sum += (i & 1 ? -pw : pw) / (double)(2 * i + 1);
        pw *= t2;
    }
    return 4.0 * sum;
}

double datan2(double y, double x)
{
    if (x == 0.0 && y == 0.0) return 0.0;
    double ax = std::fabs(x), ay = std::fabs(y);
    double a = ay <= ax ? atan_unit(ay / ax) : PI_D / 2 - atan_unit(ax / ay);
    if (x < 0.0) a = PI_D - a;
    return y < 0.0 ? -a : a;
}

double dasin(double x)
{
    if (x >= 1.0) return PI_D / 2;
    if (x <= -1.0) return -PI_D / 2;
    return datan2(x, std::sqrt(1.0 - x * x));
}

float dhypot(float x, float y) { return std::sqrt(x * x + y * y); }

// ---- the synthesizer's ----------------------------------------------------------

double syn_exp2(double x)
{
    if (x > 1000.0) x = 1000.0;
    if (x < -1000.0) x = -1000.0;
    double n = std::floor(x + 0.5);
    double f = (x - n) * LN2;  // |f| <= ln2 / 2
    // Taylor series of e^f; the 12th term is below 1e-16 for |f| <= 0.35.
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 12; k++) {
        term *= f / k;
        sum += term;
    }
    return std::ldexp(sum, (int)n);
}

double syn_exp(double x) { return syn_exp2(x * LOG2_E); }

double syn_log2(double x)
{
    if (!(x > 0.0)) return -1000.0;
    int e;
    double m = std::frexp(x, &e) * 2.0;  // [1, 2)
    e -= 1;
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
    return e + 2.0 * sum * LOG2_E;
}

// sin and cos of |r| <= pi/4, their series summed term by term: each term
// is the last, of degree d, times -r^2 / ((d + 1)(d + 2)).
static double series(double first, int degree, double r2)
{
    double term = first, sum = first;
    for (int k = degree + 1; k <= 16; k += 2) {
        term *= -r2 / (k * (k + 1));
        sum += term;
    }
    return sum;
}
static double sin_series(double r) { return series(r, 1, r * r); }
static double cos_series(double r) { return series(1.0, 0, r * r); }

double syn_sin(double x) { return by_quarter(x, 0, sin_series, cos_series); }

double syn_cos(double x) { return syn_sin(x + PI_D / 2.0); }

double syn_tan(double x)
{
    int q;
    double r = reduce_quarter(x, &q);
    double s = sin_series(r), c = cos_series(r);
    return (q & 1) ? -c / s : s / c;
}
