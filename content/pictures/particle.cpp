// The jets' sprite: a soft round puff of warm light, brightest at its heart.
// The shader keeps texels above alpha 0.3 and the sprite is only a few pixels
// wide, so the alpha stays flat (0.9) over the inner 40 % of the radius and
// falls smoothly to nothing by 90 %: the kept part is a full, round core.
#include <cmath>

#include "fmath.h"

#include "palette.h"
#include "pictures.h"

bool paint_particle(const std::string &path)
{
    Canvas c = canvas_make(64, 64);
    canvas_paint(c, 2, [](Frame f) {
        float r = std::sqrt(f.x * f.x + f.y * f.y) * 2.0f;  // 1 at the rim
        float a = 0.9f * (1.0f - smoothstepf(0.4f, 0.9f, r));
        Rgb hot = mix(pal::amber(), pal::cream() * 1.1f, dexp(-5.0f * r * r));
        return rgba(hot, a);
    });
    return canvas_write_png(c, path, true, 22u);
}
