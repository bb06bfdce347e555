// The closing picture: the balloon rising into the evening over the forest,
// small in the middle where the closing fade's iris shuts last, with a
// farewell line under it. The shader darkens it from the edges inwards.
#include <cmath>

#include "fmath.h"

#include "balloon_shape.h"
#include "lettering.h"
#include "palette.h"
#include "pictures.h"

static const float ASPECT = 1.2833f;

bool paint_closing(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    Lettering bye, name;
    if (!lettering_make(bye, FONT_SERIF, "thank you for watching", 0.5f, 0.05f, 0.0f, -0.2f, 0.0f)) return false;
    if (!lettering_make(name, FONT_DISPLAY, "Nimbora", 0.16f, 0.05f, 0.0f, -0.28f, 0.02f)) return false;
    canvas_paint(c, 1, [](Frame f) {
        // Evening: warm light low in the sky behind thin clouds, the forest
        // a blue-dark silhouette beneath.
        float e = f.y + 0.12f;
        Rgb glow = mix(pal::cream(), pal::amber(), 0.45f);
        Rgb sky = mix(glow, mix(pal::shade(), pal::sky_high(), 0.5f), smoothstepf(-0.05f, 0.45f, e));
        float sun = dexp(-(f.x * f.x * 6.0f + e * e * 30.0f));
        sky = sky + pal::cream() * (0.4f * sun);
        sky = evening_clouds(sky, f.x, e, sun, 2101u);
        sky = evening_woods(sky, f.x, f.y, -0.118f, glow, 2102u);
        return rgba(finish(sky, f.x, f.y, ASPECT, 2104u, 0.3f), 1.0f);
    });
    canvas_overlay(c, 2, [&](Frame f) {
        Rgba out = balloon_paint(f.x, f.y, 0.0f, 0.17f, 0.085f, f.pixel, 1.0f);
        // Back-lit by the low sun: the balloon's colours deepen, and glow
        // warmer towards its lower side, where the light comes through.
        float from_sun = smoothstepf(0.24f, 0.07f, f.y);
        Rgb bc = Rgb{out.r, out.g, out.b} * (0.55f + 0.35f * from_sun);
        bc = mix(bc, bc * srgb8(255, 214, 160) * 1.3f, 0.4f * from_sun);
        out = rgba(bc, out.a);
        float d = lettering_distance(bye, f.x, f.y);
        out = over(out, rgba(pal::cream(), 0.9f * cover(d, f.pixel)));
        out = over(out, lettering_look(name, f.x, f.y, f.pixel, 0.002f));
        return out;
    });
    return canvas_write_png(c, path, false, 21u);
}
