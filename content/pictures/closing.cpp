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
        float cl = fbm2(f.x * 2.0f, e * 9.0f, 5, 2101u);
        Rgb cloud = mix(pal::rust(), pal::amber(), saturate(0.5f - e * 2.0f)) * 0.8f;
        sky = mix(sky, cloud, 0.5f * smoothstepf(0.05f, 0.4f, cl) * smoothstepf(0.0f, 0.1f, e));
        float ridge = -0.13f + 0.03f * fbm2(f.x * 3.0f, 0.5f, 4, 2102u) + 0.008f * std::fabs(noise2(f.x * 90.0f, 0.0f, 2103u));
        if (f.y < ridge) {
            Rgb forest = mix(pal::ink(), pal::shade(), 0.35f);
            forest = mix(forest, glow * 0.3f, 0.25f * dexp(-(ridge - f.y) * 20.0f));
            sky = forest;
        }
        return rgba(finish(sky, f.x, f.y, ASPECT, 2104u, 0.3f), 1.0f);
    });
    canvas_overlay(c, 2, [&](Frame f) {
        Rgba out = balloon_paint(f.x, f.y, 0.0f, 0.17f, 0.085f, f.pixel, 1.0f);
        // Back-lit by the low sun: the balloon's colours deepen.
        out = rgba(Rgb{out.r, out.g, out.b} * 0.75f, out.a);
        float d = lettering_distance(bye, f.x, f.y);
        out = over(out, rgba(pal::cream(), 0.9f * cover(d, f.pixel)));
        out = over(out, lettering_look(name, f.x, f.y, f.pixel, 0.002f));
        return out;
    });
    return canvas_write_png(c, path, false, 21u);
}
