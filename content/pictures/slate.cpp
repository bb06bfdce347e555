// The dragon's hide: a swirly slate, seamless. A chain of domain warps folds
// a cool blue-grey stone through itself; where the folds run deepest, veins of
// the balloon's rust and a pale mineral show.
#include <cmath>

#include "palette.h"
#include "pictures.h"

bool paint_slate(const std::string &path)
{
    Canvas c = canvas_make(512, 512);
    const int P = 4;
    canvas_paint(c, 1, [&](Frame f) {
        float x = (f.x + 0.5f) * P, y = (f.y + 0.5f) * P;
        float qx = fbm2_tile(x, y, 5, 61u, P, P), qy = fbm2_tile(x + 5.2f, y + 1.3f, 5, 62u, P, P);
        float rx = fbm2_tile(x + 4.0f * qx + 1.7f, y + 4.0f * qy + 9.2f, 5, 63u, P, P);
        float ry = fbm2_tile(x + 4.0f * qx + 8.3f, y + 4.0f * qy + 2.8f, 5, 64u, P, P);
        float n = fbm2_tile(x + 4.0f * rx, y + 4.0f * ry, 6, 65u, P, P);
        float t = saturate(0.5f + 1.2f * n);
        Rgb col = mix(pal::ink() * 1.3f, srgb8(86, 104, 116), t);
        float ql = std::sqrt(qx * qx + qy * qy);
        col = mix(col, srgb8(58, 88, 92), saturate(ql * 1.6f) * 0.5f);
        col = mix(col, pal::rust() * 0.8f, 0.55f * smoothstepf(0.1f, 0.5f, ry) * smoothstepf(0.0f, 0.4f, rx));
        // Thin pale veins along a contour of the warped field.
        float vein = 1.0f - smoothstepf(0.0f, 0.025f, std::fabs(n - 0.08f));
        col = mix(col, srgb8(196, 198, 190), 0.5f * vein);
        // Fine scales: a small cellular pattern with a lit upper-left rim.
        Cell s = worley2((f.x + 0.5f) * 32.0f, (f.y + 0.5f) * 32.0f, 66u, 0.8f, 32, 32);
        float scale = smoothstepf(0.0f, 0.12f, s.edge);
        col = col * (0.78f + 0.22f * scale);
        return rgba(col, 1.0f);
    });
    return canvas_write_png(c, path, false, 6u);
}
