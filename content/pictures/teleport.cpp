// The teleport: inside the ring a funnel of swirling light (u once round,
// v from the centre out to the rim at 0.75), a spiral of cool light arms
// round a bright heart that the teleport's shader can spin; the ring and its
// pylons (v 0.78 to 1 less a texel at each end, u along them, repeating) are
// dark plated metal with a glowing seam and a lamp in every panel. The alpha is where the shader adds
// its own light: the funnel's heart, and the channel along the ring's band.
#include <cmath>

#include "fmath.h"
#include "meshes/teleport.h"

#include "palette.h"
#include "pictures.h"

static Rgb funnel(float u, float v)
{
    float r = v / 0.75f;  // 0 centre, 1 rim
    // Logarithmic spiral arms: the phase turns with the log of the radius.
    float phase = u * 5.0f + 1.4f * dlog(r + 0.02f);
    float arms = 0.5f + 0.5f * dcos(2.0f * PI * phase);
    float turb = fbm2_tile(u * 16.0f, r * 6.0f + 0.4f * arms, 4, 901u, 16, 0);
    float energy = dpow(arms, 3.0f) * (0.6f + 0.8f * turb);
    Rgb deep = mix(pal::ink(), pal::shade(), 0.7f);
    Rgb glow = mix(srgb8(120, 170, 190), pal::cloud(), 0.4f);
    Rgb col = mix(deep, glow, saturate(energy));
    // A bright heart, and a warm rim where the funnel meets the ring.
    col = col + pal::cream() * (1.2f * dexp(-r * r / 0.02f));
    col = mix(col, pal::amber(), 0.5f * smoothstepf(0.85f, 1.0f, r) * (0.5f + 0.5f * turb));
    return col;
}

static Rgb ring(float u, float v)
{
    float w = saturate((v - TELEPORT_V_FRAME0) / (TELEPORT_V_FRAME1 - TELEPORT_V_FRAME0));  // 0..1 across the ring's band
    float x = u;                     // one panel per repeat
    float shade = 0.55f + 0.45f * dsin(w * PI);  // the band is a rounded section
    Rgb metal = mix(srgb8(58, 64, 72), srgb8(104, 112, 118), 0.5f + 0.5f * noise2(x * 8.0f, w * 4.0f, 902u, 8, 0));
    Rgb col = metal * shade;
    // Panel seams at the ends of each repeat, rivets along the edges.
    float seam = std::fmin(x, 1.0f - x);
    col = col * (0.4f + 0.6f * smoothstepf(0.01f, 0.03f, seam));
    // A glowing channel along the middle of the band, and a lamp per panel.
    float channel = dexp(-sq((w - 0.5f) / 0.06f));
    col = col + srgb8(120, 170, 190) * (0.8f * channel);
    float lamp = dexp(-(sq((x - 0.5f) / 0.05f) + sq((w - 0.5f) / 0.12f)));
    col = col + pal::amber() * (1.3f * lamp);
    return col;
}

// Depends on v alone, so the shader may read it wherever it turns the funnel.
static float glow_at(float v)
{
    if (v < 0.765f) {
        float r = std::fmin(v, 0.75f) / 0.75f;
        return dexp(-r * r / 0.015f);
    }
    float w = saturate((v - TELEPORT_V_FRAME0) / (TELEPORT_V_FRAME1 - TELEPORT_V_FRAME0));
    return dexp(-sq((w - 0.5f) / 0.09f));
}

bool paint_teleport(const std::string &path)
{
    Canvas c = canvas_make(512, 512);
    canvas_paint(c, 1, [](Frame f) {
        float u = f.x + 0.5f, v = f.y + 0.5f;
        Rgb col = v < 0.765f ? funnel(u, std::fmin(v, 0.75f)) : ring(u, std::fmax(v, 0.78f));
        return rgba(col, glow_at(v));
    });
    return canvas_write_png(c, path, true, 16u);
}
