// A close-up of a human eye, painted in the shape frame of the full screen.
// The iris is drawn in polar coordinates round the pupil: radial fibres, a
// wavy collarette between a warm amber inner zone and a steel-blue outer one,
// crypts beside it and a dark limbal ring. The sclera is shaded as a ball
// under the upper lid's shadow, with fine veins; the lids are two curves, the
// lashes tapered strokes in clumps. The pupil sits where the picture zoom
// dives in, so the dive goes through it.
#include <cmath>

#include "fmath.h"
#include <vector>

#include "palette.h"
#include "pictures.h"
#include "strokes.h"

static const float ASPECT = 1.2833f;            // the screen quad
static const float CX = 0.0136f, CY = 0.0106f;  // the pupil: the zoom's fixed point
static const float R = 0.19f;                   // iris radius

// The lids: heights of the upper and lower lid edge over x (frame units),
// about a midline that rises a little towards the outer corner; they meet at
// both corners.
static float lid_t(float x) { return (x - CX) / 0.5f; }
static float lid_mid(float x) { return CY - 0.02f + 0.03f * clampf(lid_t(x), -1.0f, 1.0f); }
static float lid_upper(float x)
{
    float t = lid_t(x), k = std::fmax(0.0f, 1.0f - t * t);
    return lid_mid(x) + 0.19f * dpow(k, 0.75f) * (1.0f - 0.08f * t);
}
static float lid_lower(float x)
{
    float t = lid_t(x), k = std::fmax(0.0f, 1.0f - t * t);
    return lid_mid(x) - 0.17f * dpow(k, 0.9f);
}
static float crease(float x)
{
    float t = (x - CX) / 0.62f;
    float k = std::fmax(0.0f, 1.0f - t * t);
    return CY + 0.03f + 0.25f * dpow(k, 0.6f);
}

static Rgb iris_colour(float X, float Y)
{
    float r = std::sqrt(X * X + Y * Y) / R;
    float th = datan2(Y, X) / (2.0f * PI) + 0.5f;  // 0..1 round the pupil
    float pupil = 0.36f;
    // Fibres: noise stretched along the radius (many periods round, few out).
    float fib = fbm2_tile(th * 96.0f, r * 3.0f, 4, 201u, 96, 0);
    float fib2 = fbm2_tile(th * 40.0f, r * 6.0f, 3, 202u, 40, 0);
    float collar = 0.56f + 0.06f * noise2(th * 14.0f, 0.5f, 203u, 14, 0) + 0.03f * noise2(th * 40.0f, 0.5f, 205u, 40, 0);
    Rgb outer = mix(srgb8(62, 92, 112), srgb8(112, 146, 158), 0.5f + 0.6f * fib);
    Rgb inner = mix(srgb8(110, 72, 36), srgb8(190, 136, 64), 0.5f + 0.8f * fib);
    float in = 1.0f - smoothstepf(collar - 0.05f, collar + 0.06f, r);
    Rgb col = mix(outer, inner, in);
    // The collarette: the iris's thickest ring, bright and wavy.
    float ring = dexp(-sq((r - collar) / 0.03f));
    col = mix(col, srgb8(210, 180, 120), 0.35f * ring);
    // Crypts: dark ovals with radial long axes beside the collarette.
    Cell cr = worley2(th * 34.0f, r * 4.5f, 204u, 0.9f, 34, 0);
    float crypt = (1.0f - smoothstepf(0.15f, 0.35f, cr.f1)) * dexp(-sq((r - collar - 0.1f) / 0.12f));
    if (hash_float(cr.id) < 0.6f) col = col * (1.0f - 0.55f * crypt);
    // Contraction furrows, faint circles in the outer zone.
    float furrow = std::fabs(dsin((r + 0.02f * fib2) * 38.0f));
    col = col * (1.0f - 0.12f * (1.0f - smoothstepf(0.0f, 0.3f, furrow)) * smoothstepf(0.7f, 0.8f, r));
    col = col * (0.8f + 0.35f * fib2);
    // The limbal ring darkens the rim; the pigment ruff rims the pupil.
    col = col * (1.0f - 0.75f * smoothstepf(0.8f, 1.0f, r));
    col = mix(col, srgb8(52, 30, 20), 0.8f * dexp(-sq((r - pupil - 0.02f) / 0.025f)));
    float p = smoothstepf(pupil + 0.01f, pupil - 0.01f, r);
    col = mix(col, srgb8(8, 9, 12), p);
    return col;
}

static Rgb skin_colour(float x, float y, float up, float lo)
{
    Rgb skin = srgb8(196, 148, 124);
    float pores = fbm2(x * 160.0f, y * 160.0f, 3, 210u);
    float blot = fbm2(x * 6.0f, y * 6.0f, 4, 211u);
    Rgb col = skin * (0.94f + 0.08f * pores + 0.1f * blot);
    col = mix(col, srgb8(190, 120, 110), 0.25f * smoothstepf(0.0f, 0.6f, blot));
    // Form: the brow bone above the crease catches the light from the upper
    // left, the socket under it and the corners sink into shade.
    float cr = crease(x);
    float ends = 1.0f - smoothstepf(0.3f, 0.52f, std::fabs(x - CX + 0.02f));
    float lidband = (y > up && y < cr ? 1.0f : 0.0f) * ends;
    float dx = (x - CX) / 0.7f, dy = (y - CY - 0.02f) / 0.45f;
    float socket = dexp(-(dx * dx + dy * dy) * 2.2f);
    float light = 0.72f + 0.35f * saturate(0.5f - 0.6f * (x - CX) + 0.8f * (y - CY));
    light *= 1.0f - 0.3f * socket * (1.0f - lidband);
    // The lid bulges: bright along its middle, shade at the crease.
    if (lidband > 0.0f) {
        float t = (y - up) / std::fmax(cr - up, 0.01f);
        light *= 1.0f + lidband * (-0.1f + 0.22f * dsin(t * PI) - 0.25f * smoothstepf(0.75f, 1.0f, t));
    }
    float under = dexp(-sq((lo - y - 0.05f) / 0.05f)) * smoothstepf(0.0f, 0.03f, lo - y) * ends;
    light *= 1.0f - 0.12f * under;
    // The crease line itself.
    light *= 1.0f - 0.3f * dexp(-sq((y - cr) / 0.01f)) * ends;
    // The cheek rising below, lit; the side of the nose beyond the inner
    // corner turning away into shade.
    light *= 1.0f + 0.1f * dexp(-(sq((x + 0.15f) / 0.35f) + sq((y + 0.42f) / 0.14f)));
    light *= 1.0f - 0.2f * smoothstepf(-0.5f, -0.66f, x) * smoothstepf(0.35f, -0.1f, y);
    col = col * light;
    // Light scattered in the skin warms the half-shadows.
    float half_shade = saturate(4.0f * light * (1.0f - light));
    col = mix(col, col * srgb8(255, 196, 176) * 1.12f, 0.25f * half_shade * smoothstepf(1.0f, 0.7f, light));
    return mix(col, col * pal::shade() * 2.2f, 0.25f * (1.0f - light));
}

static Rgb eyeball(float x, float y, float up)
{
    float X = x - CX, Y = y - CY;
    // Sclera on a ball: shaded from the upper left, pink towards the corners.
    const float RB = 0.55f;
    float nx = X / RB, ny = Y / RB, nz = std::sqrt(std::fmax(0.05f, 1.0f - nx * nx - ny * ny));
    float lb = wrap_light(nx, ny, nz, 0.6f);
    Rgb white = srgb8(232, 226, 218);
    float corner = smoothstepf(0.2f, 0.48f, std::fabs(X));
    white = mix(white, srgb8(214, 160, 150), 0.55f * corner);
    float veins = ridged2(x * 30.0f, y * 30.0f, 4, 220u);
    white = mix(white, srgb8(190, 80, 76), 0.5f * smoothstepf(0.72f, 0.92f, veins) * (0.3f + corner));
    Rgb col = white * (0.28f + 0.55f * lb) * (1.0f - 0.35f * smoothstepf(0.15f, 0.45f, std::fabs(X)));
    float r = std::sqrt(X * X + Y * Y);
    if (r < R * 1.02f) {
        float a = smoothstepf(R * 1.02f, R * 0.98f, r);
        col = mix(col, iris_colour(X, Y), a);
    }
    // The upper lid and lashes shade the top of the ball.
    float below = up - y;
    col = col * (0.35f + 0.65f * smoothstepf(0.0f, 0.12f, below));
    float above = y - lid_lower(x);
    col = col * (0.6f + 0.4f * smoothstepf(0.0f, 0.05f, above));
    // Cornea highlights: a window to the upper left, a faint second one.
    float hx = X + 0.058f, hy = Y - 0.062f;
    hy += 0.25f * hx * hx / 0.03f;  // bent round the cornea
    float win = std::fmax(std::fabs(hx) - 0.02f, std::fabs(hy) - 0.016f);
    float bars = std::fmin(std::fabs(hx), std::fabs(hy)) - 0.0018f;
    float w = smoothstepf(0.006f, -0.003f, win) * smoothstepf(-0.001f, 0.002f, bars);
    col = mix(col, Rgb{1.0f, 0.98f, 0.95f}, 0.8f * w);
    float h2 = std::sqrt((X - 0.07f) * (X - 0.07f) + (Y + 0.06f) * (Y + 0.06f));
    col = col + Rgb{0.2f, 0.21f, 0.22f} * dexp(-sq(h2 / 0.012f));
    return col;
}

bool paint_eye(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    // Lashes and brow hairs first, as a coverage field over the canvas.
    Field hair = field_make(c.w, c.h);
    std::vector<Stroke> strokes;
    Rng rng = rng_make(230u);
    // Upper lashes: rising from the lid edge, curling up and out, longest
    // towards the outer corner, their tips drawn together in clumps.
    const int CLUMPS = 34;
    for (int i = 0; i < 190; i++) {
        float t = rng_range(rng, -0.44f, 0.47f);
        float x = CX + t, y = lid_upper(x) + 0.004f;
        float outer = (t + 0.44f) / 0.91f;                       // 0 inner corner, 1 outer
        float len = (0.045f + 0.07f * dsin(outer * PI * 0.85f + 0.25f)) * rng_range(rng, 0.7f, 1.1f);
        int k = (int)std::floor(outer * CLUMPS);
        float centre = -0.44f + 0.91f * ((float)k + 0.5f) / CLUMPS;   // the clump's root
        float lean = -0.1f + 1.1f * outer + rng_range(rng, -0.06f, 0.06f);
        // The tip: above the clump's root, leaning out, pulled towards its neighbours.
        float tipx = mixf(x, CX + centre, 0.6f) + lean * len;
        float tipy = y + len * (0.95f - 0.3f * std::fabs(lean));
        strokes.push_back({x, y, x + 0.15f * (tipx - x), y + 0.85f * (tipy - y) + 0.2f * len, tipx, tipy,
                           0.0055f, 0.0005f});
    }
    for (int i = 0; i < 60; i++) {
        float t = rng_range(rng, -0.4f, 0.45f);
        float x = CX + t, y = lid_lower(x) - 0.004f;
        float len = rng_range(rng, 0.018f, 0.04f);
        float lean = 0.3f + 0.6f * (t + 0.4f);
        strokes.push_back({x, y, x + lean * len * 0.3f, y - len * 0.6f, x + lean * len, y - len,
                           0.003f, 0.0005f});
    }
    // The brow, along the top of the frame.
    for (int i = 0; i < 520; i++) {
        float t = rng_range(rng, -0.58f, 0.62f);
        float x = CX + t;
        float base = 0.40f + 0.05f * (1.0f - (t - 0.05f) * (t - 0.05f) / 0.36f) + rng_range(rng, -0.025f, 0.03f);
        float len = rng_range(rng, 0.04f, 0.08f) * (1.0f - 0.4f * std::fabs(t));
        float ang = 0.25f - 0.45f * (t + 0.58f) / 1.2f + rng_range(rng, -0.12f, 0.12f);
        float dx = dcos(ang) * len, dy = dsin(ang) * len * 0.5f;
        strokes.push_back({x, base, x + dx * 0.5f, base + dy * 1.2f, x + dx, base + dy * 0.4f, 0.0035f, 0.0008f});
    }
    draw_strokes(hair, c, strokes.data(), (int)strokes.size());

    canvas_paint_adaptive(c, 3, [](Frame f) {
        float up = lid_upper(f.x), lo = lid_lower(f.x);
        float d = std::fmax(f.y - up, lo - f.y);  // < 0 inside the opening
        Rgb skin = skin_colour(f.x, f.y, up, lo);
        Rgb col = skin;
        if (d < 0.01f && std::fabs(f.x - CX) < 0.5f) {
            Rgb ball = eyeball(f.x, f.y, up);
            col = mix(skin, ball, cover(d, f.pixel * 1.5f));
            // The wet lid margins: the lower waterline pink, the upper dark.
            float margin_lo = dexp(-sq((f.y - lo - 0.004f) / 0.006f));
            float margin_up = dexp(-sq((f.y - up) / 0.007f));
            col = mix(col, srgb8(200, 120, 116), 0.6f * margin_lo);
            col = mix(col, srgb8(70, 40, 36), 0.7f * margin_up);
        }
        // Under the brow's hairs, a soft tint of them, so the brow reads
        // as one mass and not as loose strokes.
        float bt = f.x - CX;
        float arch = 0.42f + 0.05f * (1.0f - (bt - 0.05f) * (bt - 0.05f) / 0.36f);
        float bends = smoothstepf(-0.62f, -0.5f, bt) * smoothstepf(0.66f, 0.5f, bt);
        col = mix(col, srgb8(112, 76, 58), 0.6f * bends * dexp(-sq((f.y - arch + 0.01f) / 0.035f)));
        // The caruncle, a small pink mound at the inner corner.
        float cx = f.x - (CX - 0.44f), cy = f.y - (CY - 0.03f);
        float car = dexp(-(cx * cx / 0.0006f + cy * cy / 0.0005f));
        col = mix(col, srgb8(196, 110, 110), 0.8f * car);
        col = finish(col, f.x, f.y, ASPECT, 240u, 0.45f);
        return rgba(col, 1.0f);
    });
    // Hair over the painting.
    Rgb lash = srgb8(26, 20, 20);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float a = hair.v[(size_t)y * c.w + x];
            if (a <= 0.0f) continue;
            Rgba &p = canvas_px(c, x, y);
            Rgb under{p.r, p.g, p.b};
            Rgb h = y < c.h * 0.2f ? srgb8(62, 44, 34) : lash;
            Rgb m = mix(under, h, 0.92f * a);
            p = rgba(m, 1.0f);
        }
    return canvas_write_png(c, path, false, 12u);
}
