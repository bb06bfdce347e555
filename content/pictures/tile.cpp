// One mosaic tile's relief, seamless over its square: a glazed square with a
// bevel lit from the upper left, sunk into grout at its borders. Its middle
// is flat and mid-grey, the neutral value the zoom divides by.
#include <cmath>

#include "fmath.h"

#include "palette.h"
#include "pictures.h"

bool paint_tile(const std::string &path)
{
    Canvas c = canvas_make(256, 256);
    canvas_paint(c, 2, [](Frame f) {
        float u = f.x + 0.5f, v = f.y + 0.5f;  // 0..1, v up
        // Rounded-square distance from the tile's edge inwards.
        float dx = 0.5f - std::fabs(u - 0.5f), dy = 0.5f - std::fabs(v - 0.5f);
        float border = std::fmin(dx, dy);
        const float grout = 0.035f, bevel = 0.11f;
        float grey = 0.26f;  // the flat middle, linear
        float k = 1.0f;
        if (border < grout) {
            k = 0.28f + 0.1f * noise2(u * 60.0f, v * 60.0f, 4u, 60, 60);
        } else if (border < grout + bevel) {
            // The bevel slopes down towards the grout on each side; its normal
            // points outwards there, so the upper-left faces catch the light.
            float s = (border - grout) / bevel;
            float slope = 1.0f - s;
            float nx = 0, ny = 0;
            if (dx < dy) nx = (u < 0.5f ? -1.0f : 1.0f);
            else ny = (v < 0.5f ? -1.0f : 1.0f);
            float nz = 1.0f / std::sqrt(1.0f + slope * slope);
            nx *= slope * nz;
            ny *= slope * nz;
            float flat = lambert(0, 0, 1.0f);
            k = (0.35f + 0.65f * lambert(nx, ny, nz)) / (0.35f + 0.65f * flat);
            k *= 1.0f - 0.25f * (1.0f - s) * (1.0f - s);
        }
        // A faint glaze ripple, fading out towards the very middle.
        float mid = std::fmin(1.0f, 6.0f * dhypot(u - 0.5f, v - 0.5f));
        k *= 1.0f + 0.03f * mid * noise2(u * 8.0f, v * 8.0f, 9u, 8, 8);
        Rgb base = mix(pal::cream(), pal::mist(), 0.35f);
        base = base * (grey / luma(base));
        return rgba(base * k, 1.0f);
    });
    return canvas_write_png(c, path, false, 11u);
}
