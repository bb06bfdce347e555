// The shadow that drifts over the forest: soft, clustered patches like the
// shadows of small clouds, seamless in both directions so it can slide
// without end. The colour is the light that reaches the ground (1 in full
// sun, about 0.4 in the deepest shadow, leaning towards the shadow hue); the
// alpha is how much shadow there is (0 in full sun).
#include <cmath>

#include "fmath.h"

#include "palette.h"
#include "pictures.h"

bool paint_shadow(const std::string &path)
{
    const int N = 512;
    Field dark = field_make(N, N);
    Rng rng = rng_make(1414u);
    // Clusters of Gaussians, each drawn with all its wrapped copies.
    for (int cl = 0; cl < 11; cl++) {
        float cx = rng_float(rng), cy = rng_float(rng);
        int blobs = 5 + (int)(rng_float(rng) * 6.0f);
        for (int b = 0; b < blobs; b++) {
            float bx = cx + rng_range(rng, -0.09f, 0.09f), by = cy + rng_range(rng, -0.06f, 0.06f);
            float s = rng_range(rng, 0.025f, 0.06f), k = rng_range(rng, 0.5f, 1.0f);
            for (int y = 0; y < N; y++)
                for (int x = 0; x < N; x++) {
                    float dx = (float)x / N - bx, dy = (float)y / N - by;
                    dx -= std::round(dx);
                    dy -= std::round(dy);
                    float r2 = (dx * dx + dy * dy) / (s * s);
                    if (r2 < 12.0f) dark.v[(size_t)y * N + x] += k * dexp(-r2);
                }
        }
    }
    Canvas c = canvas_make(N, N);
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            float u = (float)x / N, v = (float)y / N;
            // Warp the look-up so the blobs' edges fray like a cloud's.
            float wx = 0.035f * fbm2_tile(u * 6.0f, v * 6.0f, 4, 78u, 6, 6);
            float wy = 0.035f * fbm2_tile(u * 6.0f + 3.7f, v * 6.0f, 4, 79u, 6, 6);
            float sx = (u + wx) * N, sy = (v + wy) * N;
            int ix = (int)std::floor(sx), iy = (int)std::floor(sy);
            float tx = sx - (float)ix, ty = sy - (float)iy;
            auto at = [&](int i, int j) { return dark.v[(size_t)(((j % N) + N) % N) * N + (((i % N) + N) % N)]; };
            float d = mixf(mixf(at(ix, iy), at(ix + 1, iy), tx), mixf(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
            d += 0.25f * fbm2_tile(u * 8.0f, v * 8.0f, 4, 77u, 8, 8) * smoothstepf(0.05f, 0.6f, d);
            float s = smoothstepf(0.15f, 1.3f, d);
            float light = 1.0f - 0.6f * s;
            Rgb col = mix(Rgb{1, 1, 1}, pal::shade() * (0.4f / luma(pal::shade())), 0.6f * s);
            canvas_px(c, x, y) = rgba(col * (light / luma(col)), s);
        }
    return canvas_write_png(c, path, true, 14u);
}
