// The balloon mesh's skin. Across u one repeat holds two gores (amber, then
// cream) between load tapes at u = 0, 0.5 and 1; v runs from the mouth (0.3)
// up to the crown (1), with a rust skirt, a rust equator band and a rust
// crown. Each gore is shaded as fabric puffing out between its tapes, darker
// towards the mouth, since the pictures show unlit. Below v = 0.25: wicker
// for the basket (u 0..0.5) and dark metal for the burner (u 0.5..1).
#include <cmath>

#include "fmath.h"

#include "palette.h"
#include "pictures.h"

static Rgb envelope(float u, float v)
{
    float g = u * 2.0f;
    int k = (int)std::floor(g);
    float across = g - (float)k;
    // The same heights as the painted balloon: crown, equator band, skirt.
    Rgb col = (k & 1) ? pal::cream() * 0.92f : pal::amber();
    if (v > 0.93f || v < 0.45f || std::fabs(v - 0.7f) < 0.025f) col = pal::rust();
    // Fabric bulging between tapes: lighter in a gore's middle.
    float puff = dsin(across * PI);
    col = col * (0.72f + 0.3f * puff);
    // Load tapes down every seam and round the bands.
    float seam = std::fmin(across, 1.0f - across);
    float tape = 1.0f - smoothstepf(0.015f, 0.035f, seam);
    float rings = 1.0f - smoothstepf(0.003f, 0.008f, std::fmin(std::fabs(v - 0.93f), std::fabs(v - 0.45f)));
    col = col * (1.0f - 0.35f * std::fmax(tape, rings));
    // Lighter towards the crown, in shade towards the mouth; fine weave.
    col = col * (0.7f + 0.38f * smoothstepf(0.3f, 0.95f, v));
    col = col * (0.97f + 0.03f * noise2(u * 256.0f, v * 256.0f, 701u, 256, 256));
    return col;
}

static Rgb wicker(float u, float v)
{
    float x = u / 0.5f * 24.0f, y = v / 0.25f * 16.0f;
    float row = std::floor(y);
    float over = dsin(x * PI + (std::fmod(row, 2.0f) < 1.0f ? 0.0f : PI));
    float strand = dsin((y - row) * PI);
    Rgb col = mix(srgb8(96, 64, 38), srgb8(170, 124, 72), 0.5f + 0.3f * over) * (0.55f + 0.45f * strand);
    float stake = std::fabs(std::fmod(x, 2.0f) - 1.0f);
    col = col * (0.85f + 0.15f * smoothstepf(0.0f, 0.3f, stake));
    // The rim at the top of each wall is darker leather.
    return mix(col, srgb8(70, 44, 30), smoothstepf(0.21f, 0.235f, v));
}

static Rgb metal(float u, float v)
{
    float brushed = noise2(u * 6.0f, v * 300.0f, 702u);
    Rgb steel = mix(srgb8(70, 76, 84), srgb8(150, 156, 160), 0.5f + 0.4f * brushed);
    float band = dsin(v / 0.25f * PI);
    return steel * (0.6f + 0.5f * band);
}

bool paint_balloon_skin(const std::string &path)
{
    Canvas c = canvas_make(512, 512);
    canvas_paint(c, 1, [](Frame f) {
        float u = f.x + 0.5f, v = f.y + 0.5f;
        Rgb col;
        if (v >= 0.27f) col = envelope(u, std::fmax(v, 0.3f));
        else if (u < 0.5f) col = wicker(u, v);
        else col = metal(u, v);
        return rgba(col, 1.0f);
    });
    return canvas_write_png(c, path, false, 4u);
}
