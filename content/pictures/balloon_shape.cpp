#include "balloon_shape.h"

#include <cmath>

#include "fmath.h"

#include "noise.h"
#include "palette.h"

// The envelope's half-width over the local height v (R = 1, v = 0 at the
// widest): a round crown above, a soft cone below down to the mouth.
static float envelope_half_width(float v)
{
    if (v >= 0.0f) return v >= 1.0f ? 0.0f : std::sqrt(1.0f - v * v);
    const float MOUTH = -1.32f, MW = 0.24f;
    if (v <= MOUTH) return -1.0f;
    float t = v / MOUTH;  // 0 at the equator, 1 at the mouth
    return mixf(1.0f, MW, t * t * (1.6f - 0.6f * t)) * (1.0f - 0.04f * dsin(t * PI));
}

// The gore colours in turn round the envelope: amber and cream, as the
// balloon mesh's skin has them.
static Rgb gore_colour(int k) { return (k & 1) ? pal::cream() * 0.92f : pal::amber(); }

Rgba balloon_paint(float x, float y, float cx, float cy, float R, float pixel, float burner)
{
    float lx = (x - cx) / R, ly = (y - cy) / R, px = pixel / R;
    Rgba out{0, 0, 0, 0};
    // Ropes from the mouth's rim down to the basket's corners.
    const float MOUTH = -1.32f, BTOP = -1.78f, BBOT = -2.08f, BW = 0.2f;
    for (int s = -1; s <= 1; s += 2)
        for (int k = 0; k < 2; k++) {
            float ax = s * (0.22f - 0.1f * k), ay = MOUTH, bx = s * (BW - 0.04f * k), by = BTOP;
            float ex = bx - ax, ey = by - ay;
            float t = saturate(((lx - ax) * ex + (ly - ay) * ey) / (ex * ex + ey * ey));
            float d = dhypot(lx - ax - t * ex, ly - ay - t * ey) - 0.008f;
            float a = saturate(0.5f - d / px) * 0.9f;
            if (a > 0.0f) out = over(out, rgba(srgb8(52, 42, 36), a));
        }
    // The basket: wicker, lit from the left, a rim on top.
    float bd = std::fmax(std::fabs(lx) - (BW - 0.03f * saturate((BTOP - ly) / (BTOP - BBOT))), std::fmax(ly - BTOP, BBOT - ly));
    if (bd < px) {
        float weave = dsin(lx * 90.0f) * dsin(ly * 60.0f + (dsin(lx * 45.0f) > 0 ? 1.6f : 0.0f));
        float side = saturate(0.7f - lx / BW * 0.6f);
        Rgb w = mix(srgb8(92, 62, 38), srgb8(156, 112, 66), 0.5f + 0.35f * weave) * (0.55f + 0.6f * side);
        float rim = dexp(-sq((ly - BTOP + 0.02f) / 0.02f));
        w = mix(w, srgb8(70, 46, 30), 0.7f * rim);
        out = over(out, rgba(w, saturate(0.5f - bd / px)));
    }
    // The burner's glow in the mouth.
    if (burner > 0.0f) {
        float g = dexp(-(lx * lx / 0.012f + sq(ly - MOUTH - 0.02f) / 0.006f));
        if (g > 0.01f) out = over(out, rgba(mix(pal::amber(), pal::cream(), g), burner * g));
    }
    // The envelope.
    float hw = envelope_half_width(ly);
    if (hw > 0.0f) {
        float d = std::fabs(lx) - hw;
        // The crown and the mouth close the outline.
        float dtop = ly - 1.0f, dmouth = MOUTH - ly;
        float dist = std::fmax(d * 0.9f, std::fmax(dtop, dmouth));
        float a = saturate(0.5f - dist / px);
        if (a > 0.0f) {
            float u = clampf(lx / hw, -1.0f, 1.0f);
            float phi = dasin(u);              // angle round the axis, 0 facing us
            const int GORES = 16;
            float g = (phi / (2.0f * PI) + 0.37f) * GORES;
            int k = (int)std::floor(g);
            float across = g - (float)k;           // 0..1 across one gore
            // The surface normal: round the axis, tilted by the profile's slope.
            float slope = (envelope_half_width(ly + 0.01f) - envelope_half_width(ly - 0.01f)) / 0.02f;
            float bulge = 0.25f * dsin(across * PI) - 0.125f;  // each gore puffs out between its tapes
            float c = dcos(phi), s = dsin(phi + bulge * 0.6f);
            float ny = -slope;
            float nl = std::sqrt(1.0f + ny * ny);
            float nx = s / nl, nz = c / nl;
            ny /= nl;
            float light = wrap_light(nx, ny, nz, 0.2f);
            Rgb col = gore_colour(k);
            // The crown is a cream band, the skirt at the mouth a rust one.
            if (ly > 0.84f) col = pal::rust();
            if (ly < -0.78f) col = pal::rust();
            if (std::fabs(ly + 0.3f) < 0.07f) col = pal::rust();
            col = col * (0.2f + 0.95f * light);
            // A sheen where the light glances off the fabric: the normal
            // against the half-way vector between the light and the eye.
            float hx = LIGHT[0], hy = LIGHT[1], hz = LIGHT[2] + 1.0f;
            float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            float spec = dpow(saturate((nx * hx + ny * hy + nz * hz) / hl), 24.0f);
            col = col + pal::cream() * (0.16f * spec);
            // Load tapes: vertical between the gores, and two rings.
            float tape = std::fmin(across, 1.0f - across) * (2.0f * PI * hw / GORES) * c;
            float vt = 1.0f - smoothstepf(0.004f, 0.012f, tape + 0.0f * px);
            float ring = 1.0f - smoothstepf(0.006f, 0.014f, std::fmin(std::fabs(ly - 0.84f), std::fabs(ly + 0.78f)));
            col = col * (1.0f - 0.3f * std::fmax(vt, ring));
            // The side away from the light picks up the sky's blue.
            col = mix(col, col * pal::shade() * 2.5f, 0.35f * (1.0f - light));
            out = over(out, rgba(col, a));
        }
    }
    return out;
}
