// Seeded random numbers and noise for the content generator. Everything here
// is our own integer hashing and plain float arithmetic, so the same seed gives
// the same numbers on every machine.
#pragma once
#include <cstdint>

// --- random numbers --------------------------------------------------------
// A small PCG-style generator: one 64-bit state, 32-bit outputs.
struct Rng {
    uint64_t state;
};
Rng rng_make(uint64_t seed);
uint32_t rng_u32(Rng &r);
float rng_float(Rng &r);                   // [0, 1)
float rng_range(Rng &r, float lo, float hi);

inline uint32_t hash_u32(uint32_t x)
{
    x ^= x >> 16; x *= 0x7feb352du;
    x ^= x >> 15; x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
inline uint32_t hash2i(int x, int y, uint32_t seed)
{
    return hash_u32((uint32_t)x * 0x8da6b343u ^ hash_u32((uint32_t)y * 0xd8163841u ^ seed));
}
inline uint32_t hash3i(int x, int y, int z, uint32_t seed)
{
    return hash_u32((uint32_t)x * 0x8da6b343u ^
                    hash_u32((uint32_t)y * 0xd8163841u ^ hash_u32((uint32_t)z * 0xcb1ab31fu ^ seed)));
}
inline float hash_float(uint32_t h) { return (float)(h >> 8) * (1.0f / 16777216.0f); }  // [0, 1)

// --- gradient noise ----------------------------------------------------------
// Values roughly in [-1, 1]. A period px, py > 0 wraps the lattice so the
// noise tiles every px by py units (integer periods only); 0 means no wrap.
float noise2(float x, float y, uint32_t seed, int px = 0, int py = 0);
float noise3(float x, float y, float z, uint32_t seed);

// Fractal sums. Each octave doubles the frequency and scales the amplitude by
// gain. The plain forms turn the lattice between octaves to hide its axes; the
// tileable form (px, py > 0) keeps whole periods and does not turn.
float fbm2(float x, float y, int octaves, uint32_t seed, float gain = 0.5f);
float fbm2_tile(float x, float y, int octaves, uint32_t seed, int px, int py, float gain = 0.5f);
// Sum of |noise|: billowy turbulence in [0, ~1].
float turbulence2(float x, float y, int octaves, uint32_t seed, int px = 0, int py = 0);
// Ridged multifractal (each octave (offset - |n|)^2 weighted by the one
// before): sharp crests, about [0, 1].
float ridged2(float x, float y, int octaves, uint32_t seed, int px = 0, int py = 0);
float ridged3(float x, float y, float z, int octaves, uint32_t seed);
// Domain warping: fbm(p + k * q) with q = (fbm(p), fbm(p + (5.2, 1.3))).
float warped2(float x, float y, int octaves, uint32_t seed, float k = 4.0f, int px = 0, int py = 0);

// --- cellular noise ------------------------------------------------------------
// Worley noise on a jittered unit grid: distances to the nearest and second
// nearest feature points, the distance to the cell border (exact Voronoi edge
// distance), the nearest point's cell id and its position.
struct Cell {
    float f1, f2;      // distances to the nearest and second-nearest point
    float edge;        // distance to the border between the two nearest cells
    uint32_t id;       // hash of the nearest point's cell (stable under wrap)
    float cx, cy;      // the nearest feature point
};
Cell worley2(float x, float y, uint32_t seed, float jitter = 1.0f, int px = 0, int py = 0);

// --- small helpers ---------------------------------------------------------------
inline float clampf(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
inline float saturate(float x) { return clampf(x, 0.0f, 1.0f); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline float smoothstepf(float e0, float e1, float x)
{
    float t = saturate((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
