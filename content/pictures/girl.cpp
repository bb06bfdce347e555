// A portrait of a girl, painted with two-dimensional distance shapes in the
// order shape, light, face, colours, eyes, hair, clothes, background. Her
// head and neck are shaded from a fake height (the square root of the depth
// inside the outline) under the production's light from the upper left; her
// eyes carry the same amber-and-steel iris as the eye close-up. Behind her,
// the demo's sky with the balloon far off.
#include <cmath>

#include "fmath.h"

#include "palette.h"
#include "pictures.h"
#include "strokes.h"
#include <vector>

static const float ASPECT = 1.2833f;
static const float PI = 3.14159265f;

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
    float jaw = ellipse(x, y, 0.0f, -0.02f, 0.13f, 0.19f);
    return smin(cranium, jaw, 0.08f);
}
static float body(float x, float y)
{
    float shoulders = ellipse(x, y, 0.0f, -0.62f, 0.46f, 0.34f);
    return shoulders;
}
static float hair_back(float x, float y)
{
    float top = ellipse(x, y, 0.0f, 0.1f, 0.215f, 0.235f);
    // Long hair falling to the shoulders, widening a little.
    float w = 0.2f + 0.06f * smoothstepf(0.0f, -0.3f, y);
    float ragged = -0.35f - 0.035f * (1.0f - std::fabs(x) / 0.26f) + 0.012f * dsin(x * 70.0f) * dsin(x * 23.0f + 1.0f);
    float fall = std::fmax(std::fabs(x) - w, std::fmax(y - 0.1f, ragged - y));
    return smin(top, fall, 0.06f);
}
// The fringe: hair over the forehead, swept to her left (the picture's
// right) from a parting, following the head's outline.
static float fringe(float x, float y)
{
    float line = 0.15f - 0.09f * dexp(-sq((x + 0.02f) / 0.11f)) * (0.6f + 1.6f * saturate(x + 0.1f))
                 + 0.004f * dsin(x * 60.0f);
    return line - y;  // < 0 above the hair line
}
// The locks that frame the face: a band just inside the face's outline,
// broad at the temples and thinning to nothing at the jaw.
static float locks(float x, float y)
{
    float t = (x < 0 ? 0.022f : 0.032f) * smoothstepf(-0.12f, 0.08f, y);
    return -head(x, y) - t;
}

// --- paint --------------------------------------------------------------------------

static Rgb background(float x, float y)
{
    Rgb sky = mix(srgb8(170, 184, 190), pal::sky_high(), smoothstepf(-0.5f, 0.6f, y));
    sky = mix(sky, pal::mist(), 0.35f);
    // Soft out-of-focus clouds.
    float cl = fbm2(x * 2.5f + 4.0f, y * 3.5f, 4, 301u);
    sky = mix(sky, pal::cloud() * 0.9f, 0.5f * smoothstepf(0.0f, 0.5f, cl));
    // The balloon far off, over her right shoulder (the picture's left).
    float bx = x + 0.47f, by = y - 0.3f;
    const float BR = 0.028f;
    float env = len2(bx, by) - BR;
    // The envelope narrows to its mouth below.
    float taper = std::fabs(bx) - BR * saturate((by + 0.05f) / 0.05f);
    env = smin(env, std::fmax(taper, std::fmax(-by - 0.042f, by)), 0.012f);
    float gore = dcos(dasin(clampf(bx / BR, -1.0f, 1.0f)) * 8.0f) * 0.5f + 0.5f;
    float lit = saturate(0.55f - 0.8f * bx / BR + 0.5f * by / BR);
    Rgb bcol = mix(pal::rust(), pal::amber(), gore) * (0.55f + 0.6f * lit);
    sky = mix(sky, mix(bcol, sky, 0.2f), smoothstepf(0.0015f, -0.0015f, env));
    float basket = std::fmax(std::fabs(bx) - 0.0045f, std::fabs(by + 0.056f) - 0.0045f);
    sky = mix(sky, srgb8(60, 44, 34), smoothstepf(0.001f, -0.001f, basket));
    return sky;
}

static Rgb shade_skin(float x, float y, float d, float gx, float gy)
{
    // Fake height: the square root of the depth inside the outline.
    float h = std::sqrt(saturate(-d / 0.07f));
    float nx = -gx * (1.0f - h), ny = -gy * (1.0f - h), nz = 0.35f + h;
    float l = len2(len2(nx, ny), nz);
    float light = wrap_light(nx / l, ny / l, nz / l, 0.5f);
    Rgb lit = srgb8(236, 188, 160), dark = srgb8(150, 96, 92);
    light *= 0.78f + 0.3f * saturate(0.55f - x * 3.0f + y * 1.5f);
    // The far cheek turns from the light; the near cheekbone catches it.
    light *= 1.0f - 0.16f * smoothstepf(0.04f, 0.14f, x) * smoothstepf(0.06f, -0.06f, y);
    light *= 1.0f + 0.08f * dexp(-(sq((x + 0.08f) / 0.04f) + sq((y + 0.01f) / 0.025f)));
    Rgb c = mix(dark, lit, saturate(light));
    return mix(c, c * pal::shade() * 2.4f, 0.18f * (1.0f - light));
}

static Rgb face_features(float x, float y, Rgb skin, float px)
{
    Rgb col = skin;
    // Blush on the cheeks; a warmer nose tip.
    float blush = dexp(-(sq((std::fabs(x) - 0.085f) / 0.045f) + sq((y + 0.045f) / 0.035f)));
    col = mix(col, srgb8(214, 120, 112), 0.35f * blush);
    // The nose: shade along its right side (away from the light), a lit
    // bridge, the tip and the nostrils.
    float side = dexp(-sq((x - 0.018f) / 0.008f)) * smoothstepf(0.04f, -0.0f, y) * smoothstepf(-0.065f, -0.035f, y);
    col = col * (1.0f - 0.18f * side);
    float bridge = dexp(-sq((x + 0.006f) / 0.01f)) * smoothstepf(0.04f, -0.01f, y) * smoothstepf(-0.06f, -0.02f, y);
    col = col * (1.0f + 0.08f * bridge);
    float under = dexp(-(sq(x / 0.03f) + sq((y + 0.068f) / 0.008f)));
    col = col * (1.0f - 0.25f * under);
    for (int s = -1; s <= 1; s += 2) {
        float n = ellipse(x, y, 0.014f * s, -0.061f, 0.0075f, 0.004f);
        col = mix(col, srgb8(110, 60, 56), 0.75f * smoothstepf(px, -px, n));
    }
    // Mouth: the upper lip a bow, the lower fuller and lit, the line between dark.
    float mx = x, my = y + 0.108f;
    float bow = 0.006f * dcos(mx / 0.045f * PI * 1.5f) + 0.004f;
    float upper = std::fmax(std::fabs(mx) - 0.046f, std::fmax(-my, my - bow - 0.009f * (1.0f - sq(mx / 0.046f))));
    float lower = ellipse(mx, my, 0.0f, -0.0025f, 0.04f, 0.013f);
    lower = std::fmax(lower, my - 0.0f);
    Rgb lip = srgb8(186, 92, 92);
    col = mix(col, lip * 0.8f, smoothstepf(px, -px, upper));
    float lowlit = saturate(0.6f + (-my) * 30.0f - mx * 8.0f);
    col = mix(col, lip * (0.85f + 0.35f * lowlit), smoothstepf(px, -px, lower));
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
        float upl = 0.019f * dpow(k, 0.8f) + 0.003f * t * s;
        float lol = -0.013f * dpow(k, 0.9f);
        float open = std::fmax(ey - upl, lol - ey);
        // The lid above: a socket shade and the crease.
        float sock = dexp(-(sq(ex / 0.05f) + sq((ey - 0.012f) / 0.02f)));
        col = col * (1.0f - 0.14f * sock);
        float creaseline = dexp(-sq((ey - upl - 0.011f - 0.004f * k) / 0.0025f)) * k;
        col = col * (1.0f - 0.25f * creaseline);
        if (open < px * 2.0f && std::fabs(t) < 1.0f) {
            Rgb white = srgb8(226, 218, 212) * (0.75f + 0.2f * k);
            float ir = len2(ex - 0.002f * s, ey + 0.001f);
            Rgb eye = white;
            if (ir < 0.018f) {
                float rr = ir / 0.0165f;
                float th = datan2(ey, ex) / (2.0f * PI) + 0.5f;
                float fib = fbm2_tile(th * 48.0f, rr * 3.0f, 3, 310u, 48, 0);
                Rgb outer = mix(srgb8(62, 92, 112), srgb8(110, 144, 156), 0.5f + 0.6f * fib);
                Rgb inner = mix(srgb8(120, 80, 40), srgb8(190, 136, 64), 0.5f + 0.6f * fib);
                Rgb iris = mix(inner, outer, smoothstepf(0.45f, 0.65f, rr));
                iris = iris * (1.0f - 0.7f * smoothstepf(0.8f, 1.0f, rr));
                iris = mix(iris, srgb8(10, 10, 14), smoothstepf(0.4f, 0.36f, rr));
                eye = mix(white, iris, smoothstepf(0.0172f, 0.0162f, ir));
            }
            // The upper lid's shadow on the ball, and the catch-light.
            eye = eye * (0.55f + 0.45f * smoothstepf(0.0f, 0.012f, upl - ey));
            float hl = len2(ex + 0.005f - 0.002f * s, ey - 0.005f);
            eye = mix(eye, Rgb{1, 1, 1}, 0.9f * smoothstepf(0.0032f, 0.0022f, hl));
            col = mix(col, eye, smoothstepf(px, -px, open));
        }
        // The lash line: a dark tapered band along the upper lid, winged out.
        float lash = std::fabs(ey - upl - 0.0015f) - (0.0028f * k + 0.0008f);
        float wing = segment(ex * s, ey, 0.036f, 0.004f, 0.05f, 0.012f) - 0.0016f;
        if (std::fabs(t) < 1.05f) col = mix(col, srgb8(30, 22, 22), smoothstepf(px, -px, lash));
        col = mix(col, srgb8(30, 22, 22), smoothstepf(px, -px, wing));
        float lowline = std::fabs(ey - lol) - 0.0008f * k;
        if (std::fabs(t) < 1.0f) col = mix(col, srgb8(120, 76, 70), 0.5f * smoothstepf(px, -px, lowline));
        // The brow: a tapered arc, lit hair over skin.
        float bt = (ex * s + 0.045f) / 0.1f;  // 0 at the inner end, 1 at the tail
        if (bt > 0.0f && bt < 1.0f) {
            float by = 0.068f + 0.016f * dsin(bt * PI * 0.9f) - 0.008f * bt;
            float bw = 0.0075f * (1.0f - 0.7f * bt) + 0.0015f;
            float b = std::fabs(ey - by) - bw;
            float hairs = 0.75f + 0.25f * noise2(ex * 900.0f, ey * 300.0f, 311u);
            float ends = smoothstepf(0.0f, 0.12f, bt) * smoothstepf(1.0f, 0.8f, bt);
            col = mix(col, srgb8(62, 36, 26), 0.95f * hairs * ends * smoothstepf(px, -px, b));
        }
    }
    return col;
}

static Rgb hair_colour(float x, float y, float px)
{
    // Strands radiate from the crown; the sheen is a band round it, brighter
    // towards the light.
    float cx = x - 0.04f, cy = y - 0.33f;
    float r = len2(cx, cy);
    float th = datan2(cy, cx) / (2.0f * PI) + 0.5f;
    float strands = fbm2_tile(th * 220.0f, r * 5.0f, 4, 320u, 220, 0);
    float clumps = fbm2_tile(th * 40.0f, r * 2.0f, 3, 321u, 40, 0);
    Rgb dark = srgb8(58, 32, 24), mid = srgb8(120, 64, 38), light = srgb8(196, 124, 70);
    float sheen = dexp(-sq((r - 0.2f - 0.02f * clumps) / 0.05f)) * saturate(0.7f - x * 2.0f);
    Rgb col = mix(dark, mid, saturate(0.45f + 0.8f * clumps + 0.5f * strands));
    col = mix(col, light, 0.75f * sheen * saturate(0.6f + strands * 1.5f));
    // Lower hair falls into shade.
    col = col * (0.6f + 0.4f * smoothstepf(-0.4f, 0.1f, y));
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
    // The shoulders round off from the light.
    float l = saturate(0.6f - 0.7f * x + 0.6f * (y + 0.45f));
    c = c * (0.55f + 0.55f * l);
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
        // The hair's outline breaks into locks rather than a smooth edge.
        float ang = datan2(y - 0.1f, x);
        float dh = hair_back(x, y) + 0.006f * noise2(ang * 9.0f, 0.5f, 350u) + 0.003f * noise2(ang * 31.0f, 0.5f, 351u);
        col = mix(col, hair_colour(x, y, px) * 0.8f, smoothstepf(px, -px, dh));
        // Neck and chest, a cylinder lit from the left, in the head's shadow.
        float nw = 0.062f + 0.07f * smoothstepf(-0.23f, -0.33f, y);
        float dn = std::fmax(std::fabs(x) - nw, y + 0.02f);
        if (dn < px) {
            float u = clampf(x / nw, -1.0f, 1.0f);
            float l = wrap_light(u, 0.0f, std::sqrt(1.0f - u * u), 0.5f);
            Rgb neckc = mix(srgb8(150, 96, 92), srgb8(226, 176, 150), l) * 0.9f;
            neckc = neckc * (1.0f - 0.4f * smoothstepf(-0.22f, -0.13f, y));
            col = mix(col, neckc, smoothstepf(px, -px, dn));
        }
        // The sweater, its ribbed neckband along the top.
        float db = body(x, y);
        col = mix(col, sweater(x, y), smoothstepf(px, -px, db));
        float band = std::fmax(-db - 0.022f, db);
        float rib = 0.85f + 0.15f * dcos(x * 420.0f);
        col = mix(col, sweater(x, y) * 1.18f * rib, smoothstepf(px, -px, band) * smoothstepf(-0.2f, -0.3f, y) * (std::fabs(x) < 0.2f ? 1.0f : 0.0f));
        // The face.
        float d = head(x, y);
        if (d < px) {
            const float e = 0.003f;
            float gx = (head(x + e, y) - head(x - e, y)) / (2 * e);
            float gy = (head(x, y + e) - head(x, y - e)) / (2 * e);
            Rgb skin = shade_skin(x, y, d, gx, gy);
            skin = face_features(x, y, skin, px);
            col = mix(col, skin, smoothstepf(px, -px, d));
        }
        // The fringe and the locks that frame the face.
        float fr = std::fmax(fringe(x, y), head(x, y) - 0.012f);
        float front = std::fmax(std::fmin(fr, locks(x, y)), dh);
        // Below the chin the hair falls behind the neck, in front of the shoulders.
        float column = (0.074f - std::fabs(x)) - 0.5f * std::fmax(y + 0.1f, 0.0f);
        front = std::fmax(front, column);
        // The hair shades the skin just beside it.
        float near = dexp(-sq(std::fmax(front, 0.0f) / 0.014f)) * smoothstepf(px, -px, d);
        col = col * (1.0f - 0.3f * near);
        col = mix(col, hair_colour(x, y, px), smoothstepf(px, -px, front));
        col = finish(col, f.x, f.y, ASPECT, 330u, 0.4f);
        return rgba(col, 1.0f);
    });
    // Lashes along each upper lid and the tips of the hair, as strokes.
    // The figure's offset: frame x = figure x - 0.05, y = figure y - 0.02.
    Field lashes = field_make(c.w, c.h), tips = field_make(c.w, c.h);
    std::vector<Stroke> ls, ts;
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 14; i++) {
            float t = -0.85f + 1.8f * (float)i / 13.0f;  // across the lid, inner to outer when s = 1
            float ex = t * 0.043f, k = std::fmax(0.0f, 1.0f - t * t);
            float ey = 0.019f * dpow(k, 0.8f) + 0.003f * t * s;
            float x = 0.068f * s + ex - 0.05f, y = 0.035f + ey - 0.02f;
            float out = 0.5f + 0.5f * t * s;  // 0 at the inner corner, 1 at the outer
            float len = 0.007f + 0.007f * k;
            float dx = s * (0.15f + 0.75f * out) * len, dy = len;
            ls.push_back({x, y, x + dx * 0.3f, y + dy * 0.9f, x + dx, y + dy * 0.9f, 0.0022f, 0.0004f});
        }
    Rng rng = rng_make(340u);
    for (int i = 0; i < 260; i++) {
        float x = rng_range(rng, -0.27f, 0.27f);
        if (std::fabs(x) < 0.09f) continue;  // the neck
        float ragged = -0.35f - 0.035f * (1.0f - std::fabs(x) / 0.26f) + 0.012f * dsin(x * 70.0f) * dsin(x * 23.0f + 1.0f);
        float y = ragged + 0.01f, len = rng_range(rng, 0.015f, 0.045f);
        float bend = rng_range(rng, -0.01f, 0.01f) + 0.015f * x;
        ts.push_back({x - 0.05f, y - 0.02f, x - 0.05f + bend * 0.3f, y - 0.02f - len * 0.5f, x - 0.05f + bend,
                      y - 0.02f - len, 0.004f, 0.0005f});
    }
    for (int i = 0; i < 14; i++) {
        float a = rng_range(rng, 0.35f, 2.8f);  // round the top of the head
        float r0 = 0.225f, len = rng_range(rng, 0.02f, 0.05f);
        float x0 = r0 * dcos(a), y0 = 0.1f + r0 * 1.05f * dsin(a);
        float tx = -dsin(a) * (rng_float(rng) < 0.5f ? 1.0f : -1.0f), ty = dcos(a);
        ts.push_back({x0 - 0.05f, y0 - 0.02f, x0 + tx * len * 0.5f + dcos(a) * 0.01f - 0.05f,
                      y0 + ty * len * 0.5f + dsin(a) * 0.01f - 0.02f, x0 + tx * len - 0.05f, y0 + ty * len - 0.02f,
                      0.0016f, 0.0003f});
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
                col = mix(col, hair_colour(f.x + 0.05f, f.y + 0.02f, f.pixel) * 0.95f, 0.8f * tips.v[i]);
            }
            col = mix(col, srgb8(30, 22, 22), 0.9f * lashes.v[i]);
            p = rgba(col, 1.0f);
        }
    return canvas_write_png(c, path, false, 13u);
}
