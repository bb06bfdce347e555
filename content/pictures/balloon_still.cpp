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

// Rolling forest ridges, far to near: each a silhouette of tree tops
// fading towards the haze with distance.
static Rgb landscape(float x, float y, Rgb sky)
{
    // Above the highest ridge there is only sky.
    if (y > HORIZON + 0.04f) return sky;
    const int LAYERS = 5;
    // Nearest first: the first ridge above the point hides those behind.
    for (int i = LAYERS - 1; i >= 0; i--) {
        float near = (float)i / (LAYERS - 1);            // 0 far, 1 near
        float base = HORIZON - 0.015f - 0.075f * near * near * 3.2f;
        float scale = 3.0f + 6.0f * (1.0f - near);
        auto ridge_at = [&](float px) {
            return base + (0.03f + 0.05f * near) * fbm2(px * scale * 0.3f + 10.0f * i, (float)i * 3.1f, 4, 601u + i);
        };
        float ridge = ridge_at(x);
        float treetops = (0.004f + 0.012f * near) * std::fabs(noise2(x * (60.0f + 80.0f * (1 - near)), (float)i, 602u + i));
        float top = ridge + treetops;
        if (y > top) continue;
        float haze = dpow(1.0f - near, 1.5f);
        Rgb forest = mix(pal::pine(), pal::moss(), 0.25f + 0.25f * fbm2(x * 20.0f, y * 20.0f, 3, 603u + i));
        // Lit slopes face the upper left.
        float slope = (ridge_at(x + 0.01f) - ridge_at(x - 0.01f)) / (0.03f + 0.05f * near);
        forest = forest * (0.75f + 6.0f * clampf(-slope, -0.05f, 0.05f) + 0.2f * saturate((top - y) * 10.0f));
        return mix(forest, mix(sky, pal::mist(), 0.3f), 0.85f * haze);
    }
    return sky;
}

bool paint_balloon_still(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    paint_sky(c, HORIZON, 9.0f, 0.9f, 0.3f, 611u, false);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Frame f = frame_of(c, x + 0.5f, y + 0.5f);
            Rgba &p = canvas_px(c, x, y);
            p = rgba(landscape(f.x, f.y, Rgb{p.r, p.g, p.b}), 1.0f);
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
