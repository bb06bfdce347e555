// The greetings picture: "greetings" set in the title look over a dusk sky
// above the forest, the names of the groups we greet in two columns of small
// letters, and the balloon drifting by in the corner. Shown full screen, as
// painted.
#include <cmath>
#include <vector>

#include "fmath.h"

#include "balloon_shape.h"
#include "lettering.h"
#include "palette.h"
#include "pictures.h"

static const float ASPECT = 1.2833f;

static const char *const groups[] = {
    "Halvmane", "Brimfrost", "Quillwork", "Pelagic", "Tessaline", "Umbrafax",
    "Korvath", "Sundrift", "Mireglass", "Oddlantern", "Paperkite", "Vesper Nine",
};

bool paint_greetings(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    Lettering title;
    if (!lettering_make(title, FONT_DISPLAY, "greetings", 0.62f, 0.14f, -0.05f, 0.3f, 0.02f)) return false;
    const int N = (int)(sizeof groups / sizeof groups[0]);
    std::vector<Lettering> names((size_t)N);
    for (int i = 0; i < N; i++) {
        float col = (i % 2 == 0) ? -0.22f : 0.14f;
        float row = 0.14f - 0.075f * (float)(i / 2);
        if (!lettering_make_em(names[i], FONT_SANS, groups[i], 0.045f, col, row - 0.012f, 0.04f)) return false;
    }
    canvas_paint(c, 1, [](Frame f) {
        // Dusk: the sky warms towards the horizon; the forest a dark band below.
        float e = f.y + 0.36f;
        Rgb sky = mix(mix(pal::amber(), pal::cream(), 0.3f) * 0.75f, pal::shade(), smoothstepf(0.0f, 0.55f, e));
        sky = mix(sky, pal::ink() * 1.4f, smoothstepf(0.5f, 0.9f, e));
        // The same evening clouds as the closing picture's, low over the
        // woods and clear of the names.
        float sun = dexp(-(f.x * f.x * 4.0f + e * e * 30.0f));
        Rgb clouded = evening_clouds(sky, f.x, e * 1.4f, sun, 1501u);
        sky = mix(sky, clouded, smoothstepf(0.32f, 0.18f, e));
        sky = evening_woods(sky, f.x, f.y, -0.345f, mix(pal::amber(), pal::cream(), 0.3f), 1502u);
        return rgba(finish(sky, f.x, f.y, ASPECT, 1504u, 0.45f), 1.0f);
    });
    canvas_overlay(c, 2, [&](Frame f) {
        Rgba out = balloon_paint(f.x, f.y, 0.47f, -0.06f, 0.06f, f.pixel, 1.0f);
        out = rgba(Rgb{out.r, out.g, out.b} * 0.85f, out.a);
        float sh = lettering_shadow(title, f.x, f.y, 0.008f, 0.008f);
        if (sh > 0.0f) out = over(out, rgba(pal::ink() * 0.5f, 0.5f * sh));
        out = over(out, lettering_look(title, f.x, f.y, f.pixel, 0.005f));
        // The names' block: nothing to sample outside it.
        if (f.x > -0.45f && f.x < 0.4f && f.y > -0.33f && f.y < 0.2f)
            for (const Lettering &l : names) {
                // A soft shadow keeps the names clear of the warm sky.
                float ds = lettering_distance(l, f.x - 0.003f, f.y + 0.003f);
                if (ds < 0.01f) out = over(out, rgba(pal::ink() * 0.5f, 0.4f * smoothstepf(0.006f, -0.002f, ds)));
                float d = lettering_distance(l, f.x, f.y);
                if (d < 0.01f) out = over(out, rgba(pal::cream(), 0.95f * cover(d, f.pixel)));
            }
        return out;
    });
    return canvas_write_png(c, path, false, 15u);
}
