/*
 * Turns a seed and a position into repeatable noise. The lattice noises hash integer corners to
 * pick gradients and blend their dot products; the fractal sums add octaves of them, and warped2
 * shifts the coordinates of one sum by two others. worley2 uses the same hash to place one point
 * per cell. These functions keep no state, so they can be sampled in whatever order; only Rng
 * changes with each draw, which makes the order of draws part of its result.
 */
#include "noise.h"

#include <cmath>

// --- random numbers --------------------------------------------------------

Rng rng_make(uint64_t seed)
{
    // The step from state 0 leaves just the increment, the seed is added, and a second step mixes
    // it in. The seed's multiplier is odd, so different seeds give different states.
    Rng r{0};
    rng_u32(r);
    r.state += seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
    rng_u32(r);
    return r;
}

uint32_t rng_u32(Rng &r)
{
    uint64_t old = r.state;
    r.state = old * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t xorshifted = (uint32_t)(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = (uint32_t)(old >> 59u);
    // The top five bits of the old state choose the rotation. The mask matters when rot is 0: the
    // left shift becomes 0 instead of 32, which would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// A float holds 24 bits exactly, so the largest result is 16777215/16777216 and 1 is never
// returned.
float rng_float(Rng &r) { return (float)(rng_u32(r) >> 8) * (1.0f / 16777216.0f); }

// Takes one draw; rounding in the sum can still give hi itself.
float rng_range(Rng &r, float lo, float hi) { return lo + (hi - lo) * rng_float(r); }

// --- helpers -----------------------------------------------------------------

static inline int wrap(int i, int period)
{
    if (period <= 0) return i;
    int m = i % period;
    // The remainder takes the sign of i: with period 4, -1 gives -1 and becomes 3.
    return m < 0 ? m + period : m;
}

// Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells join
// without a crease.
static inline float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// --- gradient noise ---------------------------------------------------------------

// Sixteen unit directions, evenly spread: no trigonometry at run time.
static const float grad16[16][2] = {
    {1.0f, 0.0f}, {0.92388f, 0.38268f}, {0.70711f, 0.70711f}, {0.38268f, 0.92388f},
    {0.0f, 1.0f}, {-0.38268f, 0.92388f}, {-0.70711f, 0.70711f}, {-0.92388f, 0.38268f},
    {-1.0f, 0.0f}, {-0.92388f, -0.38268f}, {-0.70711f, -0.70711f}, {-0.38268f, -0.92388f},
    {0.0f, -1.0f}, {0.38268f, -0.92388f}, {0.70711f, -0.70711f}, {0.92388f, -0.38268f}};

static inline float corner2(int ix, int iy, float fx, float fy, uint32_t seed, int px, int py)
{
    // Only the hashed corner is wrapped; fx and fy stay relative to the real corner, so opposite
    // edges share gradients without a jump.
    uint32_t h = hash2i(wrap(ix, px), wrap(iy, py), seed) & 15u;
    return grad16[h][0] * fx + grad16[h][1] * fy;
}

float noise2(float x, float y, uint32_t seed, int px, int py)
{
    // A bare cast would round towards zero; floor puts -0.3 in cell -1 with fraction 0.7.
    float flx = std::floor(x), fly = std::floor(y);
    int ix = (int)flx, iy = (int)fly;
    float fx = x - flx, fy = y - fly;
    float u = fade(fx), v = fade(fy);
    float a = corner2(ix, iy, fx, fy, seed, px, py);
    float b = corner2(ix + 1, iy, fx - 1.0f, fy, seed, px, py);
    float c = corner2(ix, iy + 1, fx, fy - 1.0f, seed, px, py);
    float d = corner2(ix + 1, iy + 1, fx - 1.0f, fy - 1.0f, seed, px, py);
    // At a cell's centre a corner gives at most 0.7071, so the factor brings the peak to about 1.
    // At whole coordinates the result is 0.
    return 1.4142f * mixf(mixf(a, b, u), mixf(c, d, u), v);
}

static const float grad12[12][3] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
    {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

static inline float corner3(int ix, int iy, int iz, float fx, float fy, float fz, uint32_t seed)
{
    const float *g = grad12[hash3i(ix, iy, iz, seed) % 12u];
    return g[0] * fx + g[1] * fy + g[2] * fz;
}

float noise3(float x, float y, float z, uint32_t seed)
{
    float flx = std::floor(x), fly = std::floor(y), flz = std::floor(z);
    int ix = (int)flx, iy = (int)fly, iz = (int)flz;
    float fx = x - flx, fy = y - fly, fz = z - flz;
    float u = fade(fx), v = fade(fy), w = fade(fz);
    float n000 = corner3(ix, iy, iz, fx, fy, fz, seed);
    float n100 = corner3(ix + 1, iy, iz, fx - 1, fy, fz, seed);
    float n010 = corner3(ix, iy + 1, iz, fx, fy - 1, fz, seed);
    float n110 = corner3(ix + 1, iy + 1, iz, fx - 1, fy - 1, fz, seed);
    float n001 = corner3(ix, iy, iz + 1, fx, fy, fz - 1, seed);
    float n101 = corner3(ix + 1, iy, iz + 1, fx - 1, fy, fz - 1, seed);
    float n011 = corner3(ix, iy + 1, iz + 1, fx, fy - 1, fz - 1, seed);
    float n111 = corner3(ix + 1, iy + 1, iz + 1, fx - 1, fy - 1, fz - 1, seed);
    float x00 = mixf(n000, n100, u), x10 = mixf(n010, n110, u);
    float x01 = mixf(n001, n101, u), x11 = mixf(n011, n111, u);
    return mixf(mixf(x00, x10, v), mixf(x01, x11, v), w);
}

// --- fractal sums -----------------------------------------------------------------

float fbm2(float x, float y, int octaves, uint32_t seed, float gain)
{
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; i++) {
        sum += amp * noise2(x, y, seed + 101u * (uint32_t)i);
        norm += amp;
        // Both lines need the old x and y. The factor is 2 because 1.6² + 1.2² = 4, and the turn
        // is about 37 degrees. Without the shifts below, every octave would be 0 at the origin.
        float nx = 1.6f * x - 1.2f * y, ny = 1.2f * x + 1.6f * y;  // x2, turned
        x = nx + 17.13f;
        y = ny - 3.71f;
        amp *= gain;
    }
    // Dividing by the summed amplitudes keeps the range independent of octaves, which must be at
    // least 1 or this is 0/0.
    return sum / norm;
}

float fbm2_tile(float x, float y, int octaves, uint32_t seed, int px, int py, float gain)
{
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    int f = 1;
    for (int i = 0; i < octaves; i++) {
        // The period grows with the frequency: for px = 4 and f = 2, moving x by 4 moves the
        // sample by 8, one whole scaled period.
        sum += amp * noise2(x * (float)f, y * (float)f, seed + 101u * (uint32_t)i, px * f, py * f);
        norm += amp;
        amp *= gain;
        f *= 2;
    }
    return sum / norm;
}

float turbulence2(float x, float y, int octaves, uint32_t seed, int px, int py)
{
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    int f = 1;
    for (int i = 0; i < octaves; i++) {
        // px alone selects the tiled form. The other form shifts each octave along x, so that
        // their zeros don't all meet at the origin.
        float n = px > 0 ? noise2(x * (float)f, y * (float)f, seed + 77u * (uint32_t)i, px * f, py * f)
                         : noise2(x * (float)f + 3.1f * (float)i, y * (float)f, seed + 77u * (uint32_t)i);
        sum += amp * std::fabs(n);
        norm += amp;
        amp *= 0.5f;
        f *= 2;
    }
    return sum / norm;
}

float ridged2(float x, float y, int octaves, uint32_t seed, int px, int py)
{
    float sum = 0.0f, amp = 0.5f, weight = 1.0f, norm = 0.0f;
    int f = 1;
    for (int i = 0; i < octaves; i++) {
        float n = px > 0 ? noise2(x * (float)f, y * (float)f, seed + 59u * (uint32_t)i, px * f, py * f)
                         : noise2(x * (float)f + 1.7f * (float)i, y * (float)f, seed + 59u * (uint32_t)i);
        float r = 1.0f - std::fabs(n);
        r *= r;
        sum += amp * r * weight;
        norm += amp;
        // Strong ridges pass the next octave at full weight from r = 2/3 up, while r = 0.2 passes
        // 0.3, so hollows stay smooth. norm leaves the weight out, so the sum stays at most 1.
        weight = saturate(r * 1.5f);
        amp *= 0.5f;
        f *= 2;
    }
    return sum / norm;
}

float ridged3(float x, float y, float z, int octaves, uint32_t seed)
{
    float sum = 0.0f, amp = 0.5f, weight = 1.0f, norm = 0.0f;
    for (int i = 0; i < octaves; i++) {
        float r = 1.0f - std::fabs(noise3(x, y, z, seed + 59u * (uint32_t)i) * 1.4f);
        r *= r;
        sum += amp * r * weight;
        norm += amp;
        weight = saturate(r * 1.5f);
        x *= 2.0f; y *= 2.0f; z *= 2.0f;
        amp *= 0.5f;
    }
    return sum / norm;
}

float warped2(float x, float y, int octaves, uint32_t seed, float k, int px, int py)
{
    if (px > 0) {
        // The two offsets use their own seeds and positions, so x and y are not pushed alike.
        float qx = fbm2_tile(x, y, octaves, seed + 1u, px, py);
        float qy = fbm2_tile(x + 5.2f, y + 1.3f, octaves, seed + 2u, px, py);
        // A warp by a tileable field keeps the result tileable.
        return fbm2_tile(x + k * qx, y + k * qy, octaves, seed, px, py);
    }
    float qx = fbm2(x, y, octaves, seed + 1u);
    float qy = fbm2(x + 5.2f, y + 1.3f, octaves, seed + 2u);
    return fbm2(x + k * qx, y + k * qy, octaves, seed);
}

// --- cellular noise ------------------------------------------------------------------

static void feature(int i, int j, uint32_t seed, float jitter, int px, int py, float &fx, float &fy,
                    uint32_t &id)
{
    // The id comes from the wrapped cell but the position from the unwrapped one, so distances
    // stay right across a seam. Jitter 0 gives the cell's centre, 1 the whole cell.
    id = hash2i(wrap(i, px), wrap(j, py), seed);
    fx = (float)i + 0.5f + jitter * (hash_float(id) - 0.5f);
    fy = (float)j + 0.5f + jitter * (hash_float(hash_u32(id)) - 0.5f);
}

Cell worley2(float x, float y, uint32_t seed, float jitter, int px, int py)
{
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    Cell c{1e9f, 1e9f, 1e9f, 0u, 0.0f, 0.0f};
    int bi = ix, bj = iy;
    float mrx = 0, mry = 0;
    for (int j = iy - 1; j <= iy + 1; j++)
        for (int i = ix - 1; i <= ix + 1; i++) {
            float fx, fy;
            uint32_t id;
            feature(i, j, seed, jitter, px, py, fx, fy, id);
            float dx = fx - x, dy = fy - y;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d < c.f1) {
                // The old nearest point becomes the second nearest, so this must come before f1 is
                // overwritten.
                c.f2 = c.f1;
                c.f1 = d;
                c.id = id;
                c.cx = fx;
                c.cy = fy;
                bi = i;
                bj = j;
                mrx = dx;
                mry = dy;
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    // The border distance: the nearest bisector between the nearest point and
    // any other, searched round the nearest point's cell.
    for (int j = bj - 2; j <= bj + 2; j++)
        for (int i = bi - 2; i <= bi + 2; i++) {
            if (i == bi && j == bj) continue;
            float fx, fy;
            uint32_t id;
            feature(i, j, seed, jitter, px, py, fx, fy, id);
            float rx = fx - x, ry = fy - y;
            float ex = rx - mrx, ey = ry - mry;
            float len = std::sqrt(ex * ex + ey * ey);
            // Points that coincide have no bisector, and the division would fail.
            if (len < 1e-6f) continue;
            // Projects the midpoint of the two points, relative to the sample, onto the direction
            // between them. Offsets -0.2 and 0.8 along x have their midpoint at 0.3, so the border
            // is 0.3 away.
            float e = (0.5f * (mrx + rx) * ex + 0.5f * (mry + ry) * ey) / len;
            if (e < c.edge) c.edge = e;
        }
    return c;
}

