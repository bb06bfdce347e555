// The tree crowns' foliage, seamless: overlapping leaves painted back to
// front, each a vesica with a midrib and side veins, lit from the upper left,
// darker in the depth of the crown.
#include <cmath>

#include "fmath.h"

#include "palette.h"
#include "pictures.h"

struct Leaf {
    float x, y, angle, size, hue, depth;
};

// Leaves gather in clumps: each clump a dome lit from the upper left, so the
// crown reads as masses of foliage rather than an even green.
static float cluster_light(float u, float v)
{
    const int P = 3;
    Cell c = worley2(u * P, v * P, 93u, 0.8f, P, P);
    float r = 0.75f;
    float dx = (u * P - c.cx) / r, dy = (v * P - c.cy) / r;
    float d2 = dx * dx + dy * dy;
    if (d2 >= 1.0f) return 0.18f;
    float nz = std::sqrt(1.0f - d2);
    return 0.18f + 1.45f * wrap_light(dx, -dy, nz, 0.2f) * (0.3f + 0.7f * nz);
}

bool paint_leaves(const std::string &path)
{
    const int N = 512;
    Canvas c = canvas_make(N, N);
    // Deep shade under everything.
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            float u = (float)x / N, v = (float)y / N;
            float n = fbm2_tile(u * 6.0f, v * 6.0f, 4, 91u, 6, 6);
            canvas_px(c, x, y) = rgba(mix(pal::pine() * 0.22f, pal::pine() * 0.45f, 0.5f + n), 1.0f);
        }
    Rng rng = rng_make(92u);
    std::vector<Leaf> leaves;
    for (int i = 0; i < 2400; i++) {
        float depth = (float)i / 2400.0f;  // later leaves lie on top
        leaves.push_back({rng_float(rng), rng_float(rng), rng_range(rng, 0.0f, 6.2832f),
                          rng_range(rng, 0.035f, 0.06f), rng_float(rng), depth});
    }
    for (const Leaf &l : leaves) {
        float ca = dcos(l.angle), sa = dsin(l.angle);
        int r = (int)(l.size * N * 1.1f) + 2;
        int cx = (int)(l.x * N), cy = (int)(l.y * N);
        for (int py = cy - r; py <= cy + r; py++)
            for (int px = cx - r; px <= cx + r; px++) {
                float dx = ((float)px + 0.5f) / N - l.x, dy = l.y - ((float)py + 0.5f) / N;
                float lx = (dx * ca + dy * sa) / l.size, ly = (-dx * sa + dy * ca) / l.size;
                // Vesica: two circles of radius R whose centres sit off the axis.
                const float R = 0.62f, off = 0.42f;
                float d = std::fmax(dhypot(lx, ly - off), dhypot(lx, ly + off)) - R;
                if (d > 0.02f) continue;
                float a = saturate(0.5f - d * l.size * N);
                float vein = 1.0f - smoothstepf(0.0f, 0.05f, std::fabs(ly));
                float side = std::fabs(std::fmod(std::fabs(lx) * 5.0f + std::fabs(ly) * 3.0f, 1.0f) - 0.5f);
                float sidevein = (1.0f - smoothstepf(0.0f, 0.08f, side)) * (1.0f - vein);
                // Leaf surface curls up from the midrib: its normal tilts outwards.
                float nx = ly * 0.6f * sa, ny = -ly * 0.6f * ca, nz = 1.0f;
                float len = std::sqrt(nx * nx + ny * ny + nz * nz);
                float light = wrap_light(nx / len, ny / len, nz / len, 0.4f);
                Rgb col = mix(pal::moss(), srgb8(64, 104, 62), l.hue);
                col = mix(col, srgb8(150, 150, 78), 0.25f * l.hue * l.hue);
                col = col * (0.35f + 0.75f * light) * (0.55f + 0.5f * l.depth) * cluster_light(l.x, l.y);
                col = mix(col, col * 1.35f, 0.4f * vein + 0.2f * sidevein);
                int wx = ((px % N) + N) % N, wy = ((py % N) + N) % N;
                Rgba &p = canvas_px(c, wx, wy);
                p = over(p, rgba(col, a));
            }
    }
    return canvas_write_png(c, path, false, 9u);
}
