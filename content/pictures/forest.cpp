// The forest floor seen from above, seamless: every jittered cell a tree
// crown, a dome lit from the upper left with its own green, gaps of dark
// undergrowth between the crowns and a few open glades of moss.
#include <cmath>

#include "fmath.h"

#include "palette.h"
#include "pictures.h"

// 512 pixels a side: the picture is read with no mipmaps, mostly from afar,
// and four times the texels only cost more cache misses and shimmer more; two
// by two samples a pixel keep the leaf puffs from aliasing.
static const int SIZE = 512;

struct Crown {
    float h;    // the canopy's height here, 0 on the ground
    Rgb col;
};

// One tree's crown in a layer: its centre (jittered in its grid cell), its
// radius, height and hashes, the same across the tile's wrap.
struct Tree {
    float cx, cy, r, top, h1, h2;
};
static Tree tree_at(int i, int j, int period, uint32_t seed, float rmul)
{
    int wi = ((i % period) + period) % period, wj = ((j % period) + period) % period;
    uint32_t id = hash2i(wi, wj, seed);
    float h1 = hash_float(id), h2 = hash_float(hash_u32(id)), h3 = hash_float(hash_u32(id ^ 0x9e3779b9u));
    float h4 = hash_float(hash_u32(id + 17u));
    return {(float)i + 0.1f + 0.8f * h3, (float)j + 0.1f + 0.8f * h4, rmul * (0.8f + 0.35f * h1), 0.7f + 0.3f * h1, h1, h2};
}

// The canopy at (u, v): the big crowns, and smaller trees in their gaps.
// Each point takes the highest crown surface over it, so neighbouring crowns
// overlap as round masses instead of meeting along straight borders.
static Crown canopy(float u, float v, Rgb ground)
{
    const int P = 20;  // crowns across the tile
    float glade = fbm2_tile(u * 3.0f, v * 3.0f, 5, 101u, 3, 3);
    for (int layer = 0; layer < 2; layer++) {
        int period = layer == 0 ? P : P * 2;
        float x = u * period, y = v * period;
        // Warp a little so the crowns do not sit on a grid.
        x += 0.3f * fbm2_tile(u * 8.0f, v * 8.0f, 3, 103u + layer, 8, 8);
        y += 0.3f * fbm2_tile(u * 8.0f + 3.1f, v * 8.0f, 3, 105u + layer, 8, 8);
        // A ragged crown edge of leaf clumps.
        float clump = fbm2_tile(u * period * 6.0f, v * period * 6.0f, 3, 107u + layer, period * 6, period * 6);
        int ix = (int)std::floor(x), iy = (int)std::floor(y);
        float best = 0.0f, bt = 1.0f;
        Tree win{};
        for (int j = iy - 1; j <= iy + 1; j++)
            for (int i = ix - 1; i <= ix + 1; i++) {
                Tree t = tree_at(i, j, period, 110u + layer, layer == 0 ? 0.64f : 0.5f);
                if (layer == 0 && glade > 0.22f + 0.2f * t.h2) continue;  // glades stay open
                float d = std::sqrt(sq(x - t.cx) + sq(y - t.cy)) / t.r * (1.0f - 0.25f * clump);
                if (d >= 1.0f) continue;
                float surf = t.top * dpow(1.0f - d * d, 0.6f);
                if (surf > best) { best = surf; bt = d; win = t; }
            }
        if (best <= 0.0f) continue;
        // Leaf clusters: small lit puffs over the dome.
        int cp = period * 6;
        Cell puff = worley2(u * cp + 0.5f * win.h1, v * cp, 109u + layer, 0.9f, cp, cp);
        float pr = saturate(puff.f1 / 0.62f);
        float pdx = (u * cp + 0.5f * win.h1 - puff.cx) / 0.62f, pdy = (v * cp - puff.cy) / 0.62f;
        float dx = (x - win.cx) / win.r, dy = (y - win.cy) / win.r;
        float nz = std::fmax(std::sqrt(std::fmax(0.0f, 1.0f - bt * bt)), 0.08f);
        float nx = dx + 0.45f * pdx, ny = dy + 0.45f * pdy;
        float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        float light = wrap_light(nx / len, ny / len, nz / len, 0.2f);
        // The hollows between the puffs keep some dark.
        float hollow = smoothstepf(0.55f, 1.0f, pr) * 0.3f;
        Rgb hue = mix(pal::pine(), srgb8(62, 96, 56), win.h1);
        hue = mix(hue, srgb8(104, 110, 58), 0.35f * win.h2 * win.h2);       // a few yellower crowns
        if (win.h2 > 0.985f) hue = mix(hue, srgb8(140, 100, 56), 0.35f);     // one in many turning
        Rgb lit = hue * (0.3f + 1.15f * light) * (1.0f - hollow);
        // Sunlit tips a little yellower, shaded sides a little bluer.
        lit = mix(lit, lit * srgb8(255, 246, 200) * 1.1f, 0.4f * smoothstepf(0.6f, 0.95f, light));
        float edge = smoothstepf(1.0f, 0.8f, bt);
        if (layer == 1) lit = lit * 0.8f;
        float height = (layer == 0 ? 1.0f : 0.6f) * (0.4f + 0.6f * best);
        return {height, mix(ground * 0.7f, lit, edge)};
    }
    return {0.0f, ground};
}

// Bilinear look-up in a field that repeats both ways.
static float wrapped(const Field &f, float x, float y)
{
    x -= 0.5f;
    y -= 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    float tx = x - fx, ty = y - fy;
    auto at = [&](int i, int j) {
        i = ((i % f.w) + f.w) % f.w;
        j = ((j % f.h) + f.h) % f.h;
        return f.v[(size_t)j * f.w + i];
    };
    int ix = (int)fx, iy = (int)fy;
    return mixf(mixf(at(ix, iy), at(ix + 1, iy), tx), mixf(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

bool paint_forest(const std::string &path)
{
    Canvas c = canvas_make(SIZE, SIZE);
    Field height = field_make(c.w, c.h);
    canvas_paint(c, 2, [&](Frame f) {
        float u = f.x + 0.5f, v = f.y + 0.5f;
        float glade = fbm2_tile(u * 3.0f, v * 3.0f, 5, 101u, 3, 3);
        Rgb ground = mix(srgb8(40, 48, 34), pal::moss() * 0.8f, smoothstepf(0.1f, 0.35f, glade));
        ground = ground * (0.85f + 0.3f * fbm2_tile(u * 64.0f, v * 64.0f, 3, 102u, 64, 64));
        Crown here = canopy(u, v, ground);
        int px = (int)(u * c.w), py = (int)((1.0f - v) * c.h);
        height.v[(size_t)py * c.w + px] = here.h;
        return rgba(here.col, 1.0f);
    });
    // Shadows cast away from the light: a taller canopy a step towards the
    // light (upper left) shades this point.
    const float STEP = 0.35f / 20.0f * SIZE;  // in pixels
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float h = height.v[(size_t)y * c.w + x];
            float toward = wrapped(height, x + 0.5f + LIGHT[0] * STEP, y + 0.5f - LIGHT[1] * STEP);
            float shade = smoothstepf(0.05f, 0.35f, toward - h);
            Frame f = frame_of(c, x + 0.5f, y + 0.5f);
            float u = f.x + 0.5f, v = f.y + 0.5f;
            Rgba &p = canvas_px(c, x, y);
            Rgb col{p.r, p.g, p.b};
            col = mix(col, col * pal::shade() * 1.6f, 0.6f * shade);
            // Stands of darker conifer and lighter broadleaf, large across
            // the tile, so the repeats do not read from high above.
            float stand = fbm2_tile(u * 2.0f, v * 2.0f, 4, 120u, 2, 2);
            col = mix(col, col * srgb8(150, 190, 200) * 1.2f, 0.5f * smoothstepf(0.05f, 0.35f, stand));
            col = mix(col, col * srgb8(255, 236, 170) * 1.15f, 0.5f * smoothstepf(-0.05f, -0.35f, stand));
            p = rgba(col, 1.0f);
        }
    return canvas_write_png(c, path, false, 7u);
}
