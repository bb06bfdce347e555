// Elementary functions of our own, for what must come out the same on every
// machine: the system's maths library picks code by processor (with or
// without fused multiply-add) and its results differ between versions in the
// last bit, which can tip a pixel from one 8-bit value to the next or change
// every page of the encoded soundtrack. These use only the basic operations,
// the square root and scaling by powers of two, which IEEE arithmetic does
// exactly, in double precision. Build them without fused or reordered
// floating-point operations.
//
// Two families share the range reductions: the content generator's d*
// routines (fixed coefficients by Horner) and the synthesizer's syn_*
// routines (the series summed term by term). Each is accurate to the last
// bit or two, but they round differently, so neither stands in for the
// other: the meshes and pictures are made with the first, the soundtrack
// with the second.
#pragma once
#include <cmath>

// Pi, the C library's: in double for the maths, in float for shapes and pictures.
constexpr double PI_D = M_PI;
constexpr double TWO_PI_D = 2.0 * PI_D;
constexpr float PI = (float)M_PI;

// ---- the content generator's --------------------------------------------------
double dexp(double x);
double dlog(double x);              // x > 0
double dpow(double x, double y);    // x >= 0
double dsin(double x);
double dcos(double x);
double datan2(double y, double x);
double dasin(double x);             // |x| <= 1

inline float dexp(float x) { return (float)dexp((double)x); }
inline float dlog(float x) { return (float)dlog((double)x); }
inline float dpow(float x, float y) { return (float)dpow((double)x, (double)y); }
inline float dsin(float x) { return (float)dsin((double)x); }
inline float dcos(float x) { return (float)dcos((double)x); }
inline float datan2(float y, float x) { return (float)datan2((double)y, (double)x); }
inline float dasin(float x) { return (float)dasin((double)x); }
inline float sq(float x) { return x * x; }
float dhypot(float x, float y);

// ---- the synthesizer's ----------------------------------------------------------
double syn_exp2(double x);
double syn_exp(double x);
double syn_log2(double x);
double syn_sin(double x);
double syn_cos(double x);
double syn_tan(double x);
