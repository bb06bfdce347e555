// The dragon's hide: a swirly slate, seamless. A chain of domain warps folds
// a cool blue-grey stone through itself; where the folds run deepest, veins of
// the balloon's rust and a pale mineral show.
#include <cmath>

#include "fmath.h"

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
        // Scales in relief, lit from the upper left: each a low dome, its
        // upper-left rim catching the light, its lower-right rim in shade, the
        // seams between dark. Large plates under them rise and fall, so the
        // hide reads as a surface from the dragon's distance.
        float sx = (f.x + 0.5f) * 24.0f, sy = (f.y + 0.5f) * 24.0f;
        Cell s = worley2(sx, sy, 66u, 0.8f, 24, 24);
        float ddx = (sx - s.cx) / 0.7f, ddy = (sy - s.cy) / 0.7f;
        float rim = saturate(1.0f - s.edge / 0.25f);
        float nx = ddx * (0.35f + 1.2f * rim), ny = ddy * (0.35f + 1.2f * rim);
        float ln = std::sqrt(nx * nx + ny * ny + 1.0f);
        float lit = wrap_light(nx / ln, ny / ln, 1.0f / ln, 0.3f);
        float seam = smoothstepf(0.0f, 0.07f, s.edge);
        Cell plate = worley2((f.x + 0.5f) * 6.0f, (f.y + 0.5f) * 6.0f, 67u, 0.9f, 6, 6);
        float rise = 0.8f + 0.35f * saturate(1.0f - plate.f1 / 0.75f) - 0.25f * smoothstepf(0.08f, 0.0f, plate.edge);
        col = col * (0.45f + 0.95f * lit) * (0.35f + 0.65f * seam) * rise;
        float gleam = dpow(saturate(lit), 12.0f) * seam;
        col = col + srgb8(150, 170, 180) * (0.12f * gleam);
        return rgba(col, 1.0f);
    });
    return canvas_write_png(c, path, false, 6u);
}
