// Elementary functions of our own, for content that must come out the same
// on every machine: the system's maths library picks code by processor (with
// or without fused multiply-add) and may differ in the last bit, which can
// tip a pixel from one 8-bit value to the next. These use only the basic
// operations and the square root, which IEEE arithmetic rounds exactly, in
// double precision; plenty for painting and shaping.
#pragma once
#include <cmath>

// Pi, the C library's: in double for the maths here, in float for shapes and pictures.
constexpr double PI_D = M_PI;
constexpr float PI = (float)M_PI;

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
