// The jets' sprite: a soft round puff of warm light, brightest at its heart,
// its alpha falling smoothly to nothing at the rim.
#include <cmath>

#include "fmath.h"

#include "palette.h"
#include "pictures.h"

bool paint_particle(const std::string &path)
{
    Canvas c = canvas_make(64, 64);
    canvas_paint(c, 2, [](Frame f) {
        float r = std::sqrt(f.x * f.x + f.y * f.y) * 2.0f;  // 1 at the rim
        float t = saturate(1.0f - r * r);
        float a = t * t * (0.55f + 0.45f * dexp(-6.0f * r * r));
        Rgb hot = mix(pal::amber(), pal::cream() * 1.1f, dexp(-5.0f * r * r));
        return rgba(hot, a);
    });
    return canvas_write_png(c, path, true, 22u);
}
