// A portrait of a girl, painted with two-dimensional distance shapes in the
// order shape, light, face, colours, eyes, hair, clothes, background. Her
// head and neck are shaded from a fake height (the square root of the depth
// inside the outline) under the production's light from the upper left; her
// eyes carry the same amber-and-steel iris as the eye close-up. Behind her,
// the demo's sky with the balloon far off.
#include <cmath>

#include "fmath.h"

#include "balloon_shape.h"
#include "palette.h"
#include "pictures.h"
#include "strokes.h"
#include <vector>

static const float ASPECT = 1.2833f;

static float len2(float x, float y) { return std::sqrt(x * x + y * y); }
// An ellipse's distance, near enough for soft shapes: the scaled circle's.
static float ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (len2(dx, dy) - 1.0f) * std::fmin(rx, ry);
}
static float smin(float a, float b, float k)
{
    float h = std::fmax(k - std::fabs(a - b), 0.0f) / k;
    return std::fmin(a, b) - h * h * k * 0.25f;
}
static float segment(float x, float y, float ax, float ay, float bx, float by)
{
    float ex = bx - ax, ey = by - ay;
    float h = saturate(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey));
    return len2(x - ax - h * ex, y - ay - h * ey);
}

// --- shapes --------------------------------------------------------------------

static float head(float x, float y)
{
    float cranium = ellipse(x, y, 0.0f, 0.085f, 0.165f, 0.185f);
    float jaw = ellipse(x, y, 0.0f, -0.015f, 0.135f, 0.182f);
    return smin(cranium, jaw, 0.08f);
}
static float body(float x, float y)
{
    float shoulders = ellipse(x, y, 0.0f, -0.62f, 0.46f, 0.34f);
    return shoulders;
}
// The ends of the long hair: a little longer in the middle of each curtain,
// in locks of uneven length whose strands end one by one.
static float hair_ends(float x)
{
    float locks = noise2(x * 40.0f, 0.5f, 353u);
    float strands = std::fabs(noise2(x * 260.0f, 0.5f, 354u)) + 0.5f * std::fabs(noise2(x * 610.0f, 0.5f, 355u));
    return -0.35f - 0.035f * (1.0f - std::fabs(x) / 0.26f) - 0.012f * locks + 0.022f * strands;
}

static float hair_back(float x, float y)
{
    float top = ellipse(x, y, 0.0f, 0.1f, 0.215f, 0.235f);
    // Long hair falling to the shoulders, widening a little.
    float w = 0.2f + 0.06f * smoothstepf(0.0f, -0.3f, y) + 0.008f * dsin(y * 21.0f + (x > 0 ? 1.3f : 0.0f)) * smoothstepf(0.05f, -0.1f, y);
    float ragged = hair_ends(x);
    float fall = std::fmax(std::fabs(x) - w, std::fmax(y - 0.1f, ragged - y));
    return smin(top, fall, 0.06f);
}
// The fringe: hair over the forehead, swept to her left (the picture's
// right) from a parting, following the head's outline.
static float fringe(float x, float y)
{
    float line = 0.168f - 0.07f * smoothstepf(-0.17f, 0.13f, x) - 0.012f * dexp(-sq((x - 0.02f) / 0.06f))
                 - 0.009f * dpow(std::fabs(dsin(x * 48.0f + 2.0f * noise2(x * 9.0f, 0.5f, 352u))), 0.6f);
    return line - y;  // < 0 above the hair line
}
// The locks that frame the face: a band just inside the face's outline,
// broad at the temples and thinning to nothing at the jaw.
static float locks(float x, float y)
{
    float t = (x < 0 ? 0.022f : 0.032f) * smoothstepf(-0.12f, 0.08f, y);
    return -head(x, y) - t;
}

// The hair in front of the face: the fringe, the locks beside it and, below
// the chin, the curtains that fall in front of the shoulders, their inner
// edges waving and spreading out; clipped to the hair's outline dh.
static float front_hair(float x, float y, float dh)
{
    float fr = std::fmax(fringe(x, y), head(x, y) - 0.012f);
    float front = std::fmax(std::fmin(fr, locks(x, y)), dh);
    float inner = 0.074f + 0.03f * smoothstepf(-0.2f, -0.36f, y) + 0.006f * dsin(y * 26.0f + (x > 0 ? 2.0f : 0.5f));
    float column = (inner - std::fabs(x)) - 0.5f * std::fmax(y + 0.1f, 0.0f);
    return std::fmax(front, column);
}

// --- paint --------------------------------------------------------------------------

static Rgb background(float x, float y)
{
    Rgb sky = mix(srgb8(170, 184, 190), pal::sky_high(), smoothstepf(-0.5f, 0.6f, y));
    sky = mix(sky, pal::mist(), 0.35f);
    // Soft out-of-focus clouds.
    float cl = fbm2(x * 2.5f + 4.0f, y * 3.5f, 4, 301u);
    sky = mix(sky, pal::cloud() * 0.9f, 0.5f * smoothstepf(0.0f, 0.5f, cl));
    // Soft warm light from the upper left, behind her head.
    float glow = dexp(-(sq((x + 0.2f) / 0.42f) + sq((y - 0.22f) / 0.36f)));
    sky = mix(sky, mix(pal::cream(), pal::cloud(), 0.4f), 0.3f * glow);
    return sky;
}

// The face's relief, a height towards the viewer: a dome rolling off at the
// outline and rounding across, with the sockets, brow, cheekbones, nose,
// muzzle and chin modelled on it as soft bumps and hollows.
static float bump(float x, float y, float cx, float cy, float rx, float ry)
{
    return dexp(-(sq((x - cx) / rx) + sq((y - cy) / ry)));
}
static float face_height(float x, float y)
{
    float d = head(x, y);
    float in = saturate(-d / 0.12f);
    float h = 0.08f * (1.0f - sq(1.0f - in)) + 0.075f * (1.0f - sq(x / 0.18f));
    float ax = std::fabs(x);
    h -= 0.013f * bump(ax, y, 0.068f, 0.03f, 0.042f, 0.03f);     // sockets
    h += 0.007f * bump(ax, y, 0.068f, 0.034f, 0.026f, 0.014f);   // the ball under the lids
    h += 0.006f * bump(ax, y, 0.055f, 0.078f, 0.05f, 0.016f);    // brow ridge
    h += 0.011f * bump(ax, y, 0.098f, -0.018f, 0.04f, 0.032f);   // cheekbones
    h -= 0.006f * bump(ax, y, 0.105f, -0.085f, 0.03f, 0.04f);    // under them
    float ridge = smoothstepf(0.045f, -0.02f, y) * smoothstepf(-0.075f, -0.05f, y);
    h += 0.016f * ridge * dexp(-sq(x / (0.009f + 0.004f * saturate(-y / 0.06f))));  // the nose's ridge
    h += 0.012f * bump(x, y, 0.0f, -0.057f, 0.013f, 0.012f);     // its tip
    h += 0.005f * bump(ax, y, 0.016f, -0.061f, 0.008f, 0.007f);  // the wings
    h += 0.012f * bump(x, y, 0.0f, -0.105f, 0.055f, 0.035f);     // muzzle
    h += 0.004f * bump(x, y, 0.0f, -0.114f, 0.035f, 0.008f);     // lower lip
    h -= 0.004f * bump(x, y, 0.0f, -0.135f, 0.03f, 0.009f);      // the fold under it
    h += 0.011f * bump(x, y, 0.0f, -0.168f, 0.035f, 0.024f);     // chin
    return h;
}

static Rgb shade_skin(float x, float y, float px)
{
    const float e = 0.0025f;
    float gx = (face_height(x + e, y) - face_height(x - e, y)) / (2 * e);
    float gy = (face_height(x, y + e) - face_height(x, y - e)) / (2 * e);
    float l = len2(len2(gx, gy), 1.0f);
    float nx = -gx / l, ny = -gy / l, nz = 1.0f / l;
    float ndl = nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2];
    float diffuse = saturate((ndl + 0.3f) / 1.3f);
    // Soft light: a broad key from the upper left, a cool fill from the sky.
    Rgb lit = srgb8(240, 196, 168), mid = srgb8(206, 146, 122), dark = srgb8(120, 78, 80);
    Rgb c = diffuse < 0.5f ? mix(dark, mid, diffuse * 2.0f) : mix(mid, lit, diffuse * 2.0f - 1.0f);
    // Light scattered under the skin reddens the edge of the shadow.
    float terminator = dexp(-sq((diffuse - 0.38f) / 0.14f));
    c = c + srgb8(120, 30, 20) * (0.12f * terminator);
    c = c + pal::sky_high() * (0.22f * (1.0f - diffuse) * saturate(0.5f + 0.5f * ny));
    // A cool rim of sky light along the far side's outline.
    float rim = dpow(saturate(1.0f - nz), 2.0f) * saturate(nx * 2.0f);
    c = mix(c, srgb8(170, 176, 186), 0.25f * rim);
    // Warmer cheeks, nose and chin; a cooler, greyer jaw.
    float warm = bump(std::fabs(x), y, 0.09f, -0.04f, 0.04f, 0.035f) + 0.6f * bump(x, y, 0.0f, -0.055f, 0.02f, 0.02f) +
                 0.4f * bump(x, y, 0.0f, -0.17f, 0.03f, 0.02f);
    c = mix(c, c * srgb8(255, 200, 190) * 1.25f, 0.35f * saturate(warm));
    c = mix(c, c * srgb8(200, 206, 214) * 1.2f, 0.25f * smoothstepf(-0.08f, -0.19f, y) * smoothstepf(0.03f, 0.11f, std::fabs(x)));
    // A soft sheen on the forehead, the nose's ridge and tip, the cheekbone.
    float hx = LIGHT[0], hy = LIGHT[1], hz = LIGHT[2] + 1.0f;
    float hl = len2(len2(hx, hy), hz);
    float spec = dpow(saturate((nx * hx + ny * hy + nz * hz) / hl), 30.0f);
    float oily = 0.5f + 0.5f * saturate(bump(x, y, 0.0f, -0.04f, 0.014f, 0.04f) * 2.0f + bump(x, y, -0.02f, 0.13f, 0.08f, 0.04f));
    c = c + srgb8(255, 236, 220) * (0.09f * spec * oily);
    (void)px;
    return c;
}

static Rgb face_features(float x, float y, Rgb skin, float px)
{
    Rgb col = skin;
    // Blush on the cheeks; a warmer nose tip.
    float blush = dexp(-(sq((std::fabs(x) - 0.09f) / 0.055f) + sq((y + 0.04f) / 0.042f)));
    col = mix(col, srgb8(214, 120, 112), 0.24f * blush);
    // The nostrils, the shadow under the nose's tip.
    float under = dexp(-(sq(x / 0.026f) + sq((y + 0.069f) / 0.007f)));
    col = col * (1.0f - 0.2f * under);
    for (int s = -1; s <= 1; s += 2) {
        float n = ellipse(x, y, 0.013f * s, -0.0615f, 0.0065f, 0.0032f);
        col = mix(col, srgb8(120, 66, 60), 0.55f * smoothstepf(px * 2.0f, -px * 2.0f, n));
    }
    // Mouth: the upper lip a bow, the lower fuller and lit, the line between dark.
    float mx = x, my = y + 0.108f;
    // The upper lip's top: thin at the corners, two soft peaks of the bow
    // either side of a dip under the philtrum.
    float across = saturate(1.0f - sq(mx / 0.046f));
    float top = 0.0088f * dpow(across, 0.7f) + 0.0035f * dexp(-sq((std::fabs(mx) - 0.011f) / 0.008f))
                - 0.0022f * dexp(-sq(mx / 0.005f));
    float upper = std::fmax(std::fabs(mx) - 0.046f, std::fmax(-my, my - top));
    float lower = ellipse(mx, my, 0.0f, -0.0025f, 0.04f, 0.013f);
    lower = std::fmax(lower, my - 0.0f);
    Rgb lip = srgb8(184, 86, 88);
    col = mix(col, lip * 0.78f, smoothstepf(px * 1.6f, -px * 1.6f, upper));
    float lowlit = saturate(0.6f + (-my) * 30.0f - mx * 8.0f);
    col = mix(col, lip * (0.85f + 0.35f * lowlit), smoothstepf(px * 1.6f, -px * 1.6f, lower));
    float gloss = dexp(-(sq((mx + 0.012f) / 0.012f) + sq((my + 0.007f) / 0.0035f)));
    col = col + srgb8(255, 230, 225) * (0.1f * gloss * smoothstepf(px, -px, lower));
    float line = std::fabs(my - 0.0005f - 0.0015f * dcos(mx / 0.045f * PI)) - 0.0012f;
    col = mix(col, srgb8(90, 40, 44), smoothstepf(px, -px, std::fmax(line, std::fabs(mx) - 0.047f)));
    float corner = dexp(-(sq((std::fabs(mx) - 0.047f) / 0.005f) + sq(my / 0.005f)));
    col = col * (1.0f - 0.3f * corner);
    // Chin shade and the lower lip's shadow.
    col = col * (1.0f - 0.12f * dexp(-(sq(x / 0.03f) + sq((y + 0.135f) / 0.01f))));

    // The eyes, both alike.
    for (int s = -1; s <= 1; s += 2) {
        float ex = x - 0.068f * s, ey = y - 0.035f;
        float t = ex / 0.043f;
        float k = std::fmax(0.0f, 1.0f - t * t);
        float upl = 0.0175f * dpow(k, 0.75f) + 0.003f * t * s;
        float lol = -0.0115f * dpow(k, 0.9f) + 0.001f * t * s;
        float open = std::fmax(ey - upl, lol - ey);
        // The lid above: a socket shade and the crease.
        float sock = dexp(-(sq(ex / 0.05f) + sq((ey - 0.012f) / 0.02f)));
        col = col * (1.0f - 0.14f * sock);
        float creaseline = dexp(-sq((ey - upl - 0.011f - 0.004f * k) / 0.0025f)) * k;
        col = col * (1.0f - 0.25f * creaseline);
        if (open < px * 2.0f && std::fabs(t) < 1.0f) {
            // The ball: a warm white that greys and pinkens into the corners.
            Rgb white = mix(srgb8(196, 160, 156), srgb8(232, 226, 220), dpow(k, 0.6f));
            // Looking at the viewer: the iris large, its top under the lid.
            const float IR = 0.0195f;
            float ix = ex - 0.0015f * s, iy = ey - 0.0015f;
            float ir = len2(ix, iy);
            Rgb eye = white;
            if (ir < IR * 1.1f) {
                float rr = ir / IR;
                float th = datan2(iy, ix) / (2.0f * PI) + 0.5f;
                float fib = fbm2_tile(th * 64.0f, rr * 3.0f, 3, 310u, 64, 0);
                Rgb outer = mix(srgb8(52, 82, 104), srgb8(112, 148, 162), 0.5f + 0.7f * fib);
                Rgb inner = mix(srgb8(112, 74, 38), srgb8(194, 140, 66), 0.5f + 0.7f * fib);
                Rgb iris = mix(inner, outer, smoothstepf(0.42f, 0.62f, rr + 0.04f * fib));
                // Light through the cornea gathers on the iris's lower far side.
                float caustic = saturate(-(ix * LIGHT[0] + iy * LIGHT[1]) / IR) * smoothstepf(0.35f, 0.8f, rr);
                iris = iris * (1.0f + 0.8f * caustic);
                iris = iris * (1.0f - 0.75f * smoothstepf(0.78f, 1.0f, rr));  // the limbal ring
                iris = mix(iris, srgb8(8, 8, 12), smoothstepf(0.39f, 0.35f, rr));
                eye = mix(white, iris, smoothstepf(IR + px * 0.7f, IR - px * 0.7f, ir));
            }
            // The upper lid and lashes shade the top of the ball.
            eye = eye * (0.45f + 0.55f * smoothstepf(0.0f, 0.011f, upl - ey));
            // The wet lower rim and the pink inner corner.
            eye = mix(eye, srgb8(214, 150, 146), 0.6f * smoothstepf(0.004f, 0.0f, ey - lol) * smoothstepf(0.3f, 0.9f, std::fabs(t)));
            float inner_corner = smoothstepf(-0.7f, -0.95f, t * s);
            eye = mix(eye, srgb8(206, 120, 120), 0.8f * inner_corner);
            // Catch-lights: the window of the sky to the upper left, a faint
            // second one below.
            float wx = ix + 0.0068f, wy = iy - 0.0062f;
            float qx = std::fmax(std::fabs(wx) - 0.0014f, 0.0f), qy = std::fmax(std::fabs(wy) - 0.001f, 0.0f);
            float win = len2(qx, qy) - 0.0013f;  // a rounded pane
            eye = mix(eye, srgb8(246, 248, 252), 0.85f * smoothstepf(px * 1.2f, -px * 1.2f, win));
            float hl2 = len2(ix - 0.0062f, iy + 0.0068f);
            eye = mix(eye, srgb8(230, 236, 240), 0.45f * smoothstepf(0.0016f, 0.0008f, hl2));
            col = mix(col, eye, smoothstepf(px, -px, open));
        }
        // The lid's edge: a little lit skin just below the crease.
        float lid = dexp(-sq((ey - upl - 0.0065f) / 0.003f)) * k;
        col = col * (1.0f + 0.08f * lid);
        // The lash line: a dark tapered band along the upper lid, winged out.
        float lash = std::fabs(ey - upl - 0.0015f) - (0.0028f * k + 0.0008f);
        float wing = segment(ex * s, ey, 0.038f, 0.006f, 0.046f, 0.011f) - 0.0009f;
        if (std::fabs(t) < 1.05f) col = mix(col, srgb8(30, 22, 22), smoothstepf(px, -px, lash));
        col = mix(col, srgb8(30, 22, 22), smoothstepf(px, -px, wing));
        float lowline = std::fabs(ey - lol) - 0.0008f * k;
        if (std::fabs(t) < 1.0f) col = mix(col, srgb8(120, 76, 70), 0.5f * smoothstepf(px, -px, lowline));
        // The brow: a tapered arc, lit hair over skin.
        float bt = (ex * s + 0.045f) / 0.1f;  // 0 at the inner end, 1 at the tail
        if (bt > 0.0f && bt < 1.0f) {
            float by = 0.068f + 0.016f * dsin(bt * PI * 0.9f) - 0.008f * bt;
            float bw = 0.0042f * (1.0f - 0.75f * bt) + 0.001f;
            float b = std::fabs(ey - by) - bw;
            float hairs = 0.55f + 0.45f * saturate(0.5f + noise2(ex * s * 260.0f + ey * 500.0f, ey * 1400.0f - ex * s * 300.0f, 311u));
            float ends = smoothstepf(0.0f, 0.12f, bt) * smoothstepf(1.0f, 0.8f, bt);
            col = mix(col, srgb8(96, 52, 32), 0.8f * hairs * ends * smoothstepf(px * 1.5f, -px * 1.5f, b));
        }
    }
    return col;
}

static Rgb hair_colour(float x, float y, float px)
{
    // Strands fall from above the crown, fanning only a little; the sheen
    // is a band across the top of the head, brighter towards the light.
    float cx = x + 0.03f, cy = y - 0.52f;
    float r = len2(cx, cy);
    float th = datan2(cy, cx) / (2.0f * PI) + 0.5f;
    float strands = fbm2_tile(th * 400.0f, r * 5.0f, 4, 320u, 400, 0);
    float clumps = fbm2_tile(th * 64.0f, r * 2.0f, 3, 321u, 64, 0);
    Rgb dark = srgb8(58, 32, 24), mid = srgb8(120, 64, 38), light = srgb8(200, 130, 76);
    float sheen = dexp(-sq((r - 0.31f - 0.02f * clumps) / 0.045f)) * saturate(0.75f - x * 2.0f);
    Rgb col = mix(dark, mid, saturate(0.45f + 0.8f * clumps + 0.5f * strands));
    col = mix(col, light, 0.75f * sheen * saturate(0.6f + strands * 1.5f));
    // Volume: the mass rounds off at its outline and over the skull, lit
    // from the upper left; the curtains beside the face are locks of their
    // own, each rounded across.
    float sx = x / 0.23f, sy = (y - 0.1f) / 0.25f;
    float nz = std::sqrt(saturate(1.0f - sx * sx - sy * sy * (y > 0.1f ? 1.0f : 0.0f)));
    float lock = dsin(x * 38.0f + 0.6f * clumps);
    float nx = sx + (y < 0.05f ? 0.35f * lock : 0.0f), ny = y > 0.1f ? sy : 0.1f;
    float ln = len2(len2(nx, ny), nz + 0.3f);
    float shape = wrap_light(nx / ln, ny / ln, (nz + 0.3f) / ln, 0.4f);
    col = col * (0.45f + 0.85f * shape);
    // A second sheen down the lit curtain, and the lower hair in shade.
    col = mix(col, light * 1.1f, 0.3f * dexp(-sq((y + 0.12f) / 0.06f)) * saturate(-x * 5.0f - 0.5f) * saturate(0.5f + strands * 2.0f));
    col = col * (0.65f + 0.35f * smoothstepf(-0.4f, 0.05f, y));
    return col;
}

static Rgb sweater(float x, float y)
{
    Rgb base = mix(pal::pine() * 1.3f, srgb8(70, 112, 110), 0.5f);
    // Knit: rows of small chevrons.
    float row = y * 90.0f, col = x * 90.0f;
    float v = std::fabs(std::fmod(std::fabs(col), 1.0f) - 0.5f) * 2.0f;
    float knit = std::fabs(std::fmod(row + v * 0.5f + 100.0f, 1.0f) - 0.5f);
    Rgb c = base * (0.85f + 0.25f * smoothstepf(0.1f, 0.4f, knit));
    // The shoulders and chest as a rounded mass, lit from the upper left;
    // the head and the hair shade the chest below the neck.
    float ex = x / 0.46f, ey = (y + 0.62f) / 0.34f;
    float depth = saturate(1.0f - ex * ex - ey * ey);
    float nz = std::sqrt(depth) + 0.15f, nx = ex * 0.9f, ny = ey * 0.9f;
    float ln = len2(len2(nx, ny), nz);
    float l = wrap_light(nx / ln, ny / ln, nz / ln, 0.35f);
    float under = dexp(-(sq(x / 0.12f) + sq((y + 0.3f) / 0.05f)));
    c = c * (0.35f + 0.85f * l) * (1.0f - 0.35f * under);
    // Knit fuzz catches the light at the outline.
    float rim = dpow(saturate(1.0f - nz / ln), 3.0f) * saturate(-nx / ln + 0.3f);
    c = c + srgb8(150, 170, 170) * (0.12f * rim);
    return c;
}

bool paint_girl(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    canvas_paint_adaptive(c, 3, [](Frame f) {
        // The figure sits a little left of centre, looking out.
        float x = f.x + 0.05f, y = f.y + 0.02f;
        float px = f.pixel;
        Rgb col = background(f.x, f.y);
        // The balloon far off, over her right shoulder (the picture's left),
        // a little hazed by the distance.
        Rgba ball = balloon_paint(f.x, f.y, -0.47f, 0.31f, 0.026f, f.pixel, 1.0f);
        col = mix(col, mix(Rgb{ball.r, ball.g, ball.b}, col, 0.2f), ball.a);
        // The hair's outline breaks into locks rather than a smooth edge.
        float ang = datan2(y - 0.1f, x);
        float dh = hair_back(x, y) + 0.006f * noise2(ang * 9.0f, 0.5f, 350u) + 0.0015f * noise2(ang * 31.0f, 0.5f, 351u);
        // The back of the hair, with a warm rim of light along its outline
        // on the side of the light.
        Rgb back = hair_colour(x, y, px) * 0.8f;
        float rim = smoothstepf(-0.03f, -0.002f, dh) * saturate(0.2f - x * 3.0f + y * 1.5f);
        back = mix(back, srgb8(226, 160, 104), 0.45f * rim);
        col = mix(col, back, smoothstepf(px, -px, dh));
        // Neck and chest, a cylinder lit from the left, in the head's shadow.
        float nw = 0.068f + 0.07f * smoothstepf(-0.23f, -0.33f, y);
        float dn = std::fmax(std::fabs(x) - nw, y + 0.02f);
        if (dn < px) {
            float u = clampf(x / nw, -1.0f, 1.0f);
            float l = wrap_light(u, 0.0f, std::sqrt(1.0f - u * u), 0.5f);
            Rgb neckc = mix(srgb8(150, 96, 92), srgb8(226, 176, 150), l) * 0.9f;
            // The head's soft shadow, cast down and to the right.
            float occ = head(x - 0.03f, y + 0.055f);
            neckc = neckc * (1.0f - 0.45f * smoothstepf(0.03f, -0.02f, occ));
            neckc = mix(neckc, neckc * pal::shade() * 3.0f, 0.25f * smoothstepf(0.03f, -0.02f, occ));
            col = mix(col, neckc, smoothstepf(px * 1.5f, -px * 1.5f, dn));
        }
        // The sweater, its ribbed neckband along the top.
        float db = body(x, y);
        if (db < px) {
            // The hair in front of the shoulders casts a soft shadow on them.
            float xo = x - 0.008f, yo = y + 0.012f;
            float hs = smoothstepf(0.02f, -0.006f, front_hair(xo, yo, hair_back(xo, yo)));
            Rgb knit = sweater(x, y) * (1.0f - 0.45f * hs);
            col = mix(col, knit, smoothstepf(px, -px, db));
        }
        float band = std::fmax(-db - 0.022f, db);
        float rib = 0.85f + 0.15f * dcos(x * 420.0f);
        col = mix(col, sweater(x, y) * 1.18f * rib, smoothstepf(px, -px, band) * smoothstepf(-0.2f, -0.3f, y) * (std::fabs(x) < 0.2f ? 1.0f : 0.0f));
        // The face.
        float d = head(x, y);
        if (d < px) {
            Rgb skin = shade_skin(x, y, px);
            skin = face_features(x, y, skin, px);
            col = mix(col, skin, smoothstepf(px, -px, d));
        }
        // The fringe and the locks that frame the face.
        float front = front_hair(x, y, dh);
        // The hair shades the skin beside it, and casts a soft shadow down
        // and to the right, away from the light.
        float near = dexp(-sq(std::fmax(front, 0.0f) / 0.014f)) * smoothstepf(px, -px, d);
        float cast = smoothstepf(0.012f, -0.004f, front_hair(x - 0.006f, y + 0.008f, dh)) * smoothstepf(px, -px, d);
        col = col * (1.0f - 0.22f * near) * (1.0f - 0.25f * cast);
        col = mix(col, col * pal::shade() * 2.6f, 0.12f * cast);
        col = mix(col, hair_colour(x, y, px), smoothstepf(px, -px, front));
        col = finish(col, f.x, f.y, ASPECT, 330u, 0.4f);
        return rgba(col, 1.0f);
    });
    // Lashes along each upper lid and the tips of the hair, as strokes.
    // The figure's offset: frame x = figure x - 0.05, y = figure y - 0.02.
    Field lashes = field_make(c.w, c.h), tips = field_make(c.w, c.h);
    std::vector<Stroke> ls, ts;
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 34; i++) {
            // Fine lashes, longer towards the outer corner, gathered in
            // clumps of three.
            float t = -0.8f + 1.75f * (float)i / 33.0f + 0.012f * (float)(i % 3 - 1);  // inner to outer when s = 1
            float ex = t * 0.043f, k = std::fmax(0.0f, 1.0f - t * t);
            float ey = 0.0175f * dpow(k, 0.75f) + 0.003f * t * s;
            float x = 0.068f * s + ex - 0.05f, y = 0.035f + ey - 0.02f;
            float out = 0.5f + 0.5f * t * s;  // 0 at the inner corner, 1 at the outer
            float len = (0.004f + 0.006f * k) * (0.7f + 0.5f * out) * (0.85f + 0.3f * hash_float(hash2i(i, s, 341u)));
            float dx = s * (0.1f + 0.8f * out) * len, dy = len;
            ls.push_back({x, y, x + dx * 0.2f, y + dy * 0.8f, x + dx, y + dy * 0.85f, 0.0017f, 0.0003f});
        }
    Rng rng = rng_make(340u);
    for (int i = 0; i < 70; i++) {
        float x = rng_range(rng, -0.27f, 0.27f);
        if (std::fabs(x) < 0.09f) continue;  // the neck
        float ragged = hair_ends(x);
        float y = ragged + 0.01f, len = rng_range(rng, 0.015f, 0.045f);
        float bend = rng_range(rng, -0.01f, 0.01f) + 0.015f * x;
        ts.push_back({x - 0.05f, y - 0.02f, x - 0.05f + bend * 0.3f, y - 0.02f - len * 0.5f, x - 0.05f + bend,
                      y - 0.02f - len, 0.004f, 0.0005f});
    }
    for (int i = 0; i < 8; i++) {
        float a = rng_range(rng, 0.35f, 2.8f);  // round the top of the head
        float r0 = 0.225f, len = rng_range(rng, 0.02f, 0.05f);
        float x0 = r0 * dcos(a), y0 = 0.1f + r0 * 1.05f * dsin(a);
        float tx = -dsin(a) * (rng_float(rng) < 0.5f ? 1.0f : -1.0f), ty = dcos(a);
        ts.push_back({x0 - 0.05f, y0 - 0.02f, x0 + tx * len * 0.5f + dcos(a) * 0.01f - 0.05f,
                      y0 + ty * len * 0.5f + dsin(a) * 0.01f - 0.02f, x0 + tx * len - 0.05f, y0 + ty * len - 0.02f,
                      0.0011f, 0.0002f});
    }
    draw_strokes(lashes, c, ls.data(), (int)ls.size());
    draw_strokes(tips, c, ts.data(), (int)ts.size());
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            size_t i = (size_t)y * c.w + x;
            Rgba &p = c.px[i];
            Rgb col{p.r, p.g, p.b};
            if (tips.v[i] > 0.0f) {
                Frame f = frame_of(c, x + 0.5f, y + 0.5f);
                col = mix(col, hair_colour(f.x + 0.05f, f.y + 0.02f, f.pixel) * 1.1f, 0.65f * tips.v[i]);
            }
            col = mix(col, srgb8(30, 22, 22), 0.9f * lashes.v[i]);
            p = rgba(col, 1.0f);
        }
    return canvas_write_png(c, path, false, 13u);
}
