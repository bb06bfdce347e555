// The still of the balloon in the sky: seen level from another balloon over
// the forest, the hills fading into the haze, the clouds of the sky panels
// above. The wind scene blows it away and the picture zoom dives from its
// middle (the envelope) into the eye.
#include <cmath>

#include "fmath.h"

#include "balloon_shape.h"
#include "palette.h"
#include "pictures.h"

static const float ASPECT = 1.2833f;
static const float HORIZON = -0.16f;

bool paint_balloon_still(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    paint_sky(c, HORIZON, 9.0f, 0.9f, 0.3f, 611u, false);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Frame f = frame_of(c, x + 0.5f, y + 0.5f);
            Rgba &p = canvas_px(c, x, y);
            p = rgba(forest_ridges(f.x, f.y, HORIZON, Rgb{p.r, p.g, p.b}, 601u), 1.0f);
        }
    canvas_overlay(c, 2, [](Frame f) {
        Rgba b = balloon_paint(f.x, f.y, 0.0f, 0.12f, 0.235f, f.pixel, 0.8f);
        // A second balloon far off over the hills.
        Rgba far = balloon_paint(f.x, f.y, 0.47f, -0.05f, 0.03f, f.pixel, 0.0f);
        far = rgba(mix(Rgb{far.r, far.g, far.b}, pal::mist(), 0.35f), far.a);
        return over(far, b);
    });
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Frame f = frame_of(c, x + 0.5f, y + 0.5f);
            Rgba &p = canvas_px(c, x, y);
            p = rgba(finish(Rgb{p.r, p.g, p.b}, f.x, f.y, ASPECT, 612u, 0.3f), 1.0f);
        }
    return canvas_write_png(c, path, false, 2u);
}
