// The title logo: "Nimbora" set large over the production's sky, a balloon
// rising behind the letters. The logo grid shows only the first 95 % of the
// picture each way and grows towards the lower left, so the title sits in the
// part seen from the first frame to the last; the picture's edges fade into
// the clear colour that surrounds the grid.
#include <cmath>

#include "fmath.h"

#include "balloon_shape.h"
#include "lettering.h"
#include "palette.h"
#include "pictures.h"

static const float ASPECT = 4.0f / 3.0f;

// Texture coordinates (s right, t up, 0..1) to the shape frame.
static float fx_of(float s) { return (s - 0.5f) * ASPECT; }
static float fy_of(float t) { return t - 0.5f; }

bool paint_logo(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    Lettering title, sub;
    // Title box: centred at s 0.48, t 0.53, 0.42 of the picture wide.
    if (!lettering_make(title, FONT_DISPLAY, "Nimbora", 0.42f * ASPECT, 0.2f, fx_of(0.48f), fy_of(0.52f), 0.02f))
        return false;
    if (!lettering_make_em(sub, FONT_SANS, "a flight over the forest", 0.042f, fx_of(0.48f), fy_of(0.405f), 0.12f))
        return false;
    // The sky; then the title and the emblem, finely sampled.
    paint_sky(c, -0.38f, 9.0f, 1.0f, 0.0f, 501u, false);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            // Round the title, a calm clearing in the clouds.
            float s = (x + 0.5f) / c.w, t = 1.0f - (y + 0.5f) / c.h;
            float clear = dexp(-(sq((s - 0.48f) / 0.34f) + sq((t - 0.48f) / 0.15f)));
            Rgba &p = canvas_px(c, x, y);
            p = rgba(mix(Rgb{p.r, p.g, p.b}, mix(pal::mist(), pal::sky_high(), 0.35f), 0.6f * clear), 1.0f);
        }
    canvas_overlay(c, 2, [&](Frame f) {
        // The production's balloon, up behind the title's right half.
        Rgba out = balloon_paint(f.x, f.y, fx_of(0.635f), fy_of(0.715f), 0.072f, f.pixel, 1.0f);
        float sh = lettering_shadow(title, f.x, f.y, 0.01f, 0.01f);
        if (sh > 0.0f) out = over(out, rgba(pal::shade() * 0.35f, 0.5f * sh));
        Rgba lt = lettering_look(title, f.x, f.y, f.pixel, 0.0055f);
        out = over(out, lt);
        float ds = lettering_distance(sub, f.x, f.y);
        float ss = lettering_shadow(sub, f.x, f.y, 0.003f, 0.004f);
        if (ss > 0.0f) out = over(out, rgba(pal::ink(), 0.45f * ss));
        out = over(out, rgba(pal::cream(), 0.95f * cover(ds, f.pixel)));
        float rule = std::fmax(std::fabs(f.y - fy_of(0.447f)) - 0.001f, std::fabs(f.x - fx_of(0.48f)) - 0.2f);
        out = over(out, rgba(pal::cream(), 0.6f * cover(rule, f.pixel)));
        return out;
    });
    // The edges (and the unseen last twentieth) fade into the clear colour.
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Frame f = frame_of(c, x + 0.5f, y + 0.5f);
            float s = f.x / ASPECT + 0.5f, t = f.y + 0.5f;
            float edge = std::fmin(std::fmin(s, 0.95f - s), std::fmin(t, 0.95f - t));
            Rgba &p = canvas_px(c, x, y);
            Rgb col = finish(Rgb{p.r, p.g, p.b}, f.x, f.y, ASPECT, 502u, 0.2f);
            p = rgba(mix(pal::mist(), col, smoothstepf(0.0f, 0.035f, edge)), 1.0f);
        }
    return canvas_write_png(c, path, false, 1u);
}
