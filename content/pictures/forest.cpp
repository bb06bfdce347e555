// The forest floor seen from above, seamless: every jittered cell a tree
// crown, a dome lit from the upper left with its own green, gaps of dark
// undergrowth between the crowns and a few open glades of moss.
#include <cmath>

#include "palette.h"
#include "pictures.h"

static float crown_height(const Cell &c, float r)
{
    float t = saturate(c.f1 / r);
    return std::sqrt(std::fmax(0.0f, 1.0f - t * t));
}

struct Crown {
    float h;    // the canopy's height here, 0 on the ground
    Rgb col;
};

// The canopy at (u, v): the big crowns, and smaller trees in their gaps.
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
        Cell cell = worley2(x, y, 110u + layer, 0.85f, period, period);
        float h1 = hash_float(cell.id), h2 = hash_float(hash_u32(cell.id));
        float r = (layer == 0 ? 0.62f : 0.5f) * (0.8f + 0.35f * h1);
        if (layer == 0 && glade > 0.22f + 0.2f * h2) continue;  // glades stay open
        // A ragged crown edge of leaf clumps.
        float clump = fbm2((x - cell.cx) * 6.0f + h1 * 40.0f, (y - cell.cy) * 6.0f, 3, 107u);
        Cell rr = cell;
        rr.f1 = cell.f1 * (1.0f - 0.22f * clump);
        float h = crown_height(rr, r);
        if (h <= 0.0f) continue;
        // The dome's normal from its gradient, bumped by the clumps.
        float dx = (x - cell.cx) / r, dy = (y - cell.cy) / r;
        float nz = std::fmax(h, 0.05f);
        float bump = fbm2(x * 9.0f, y * 9.0f, 3, 108u);
        float nx = dx + 0.45f * bump, ny = dy - 0.45f * bump;
        float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        float light = wrap_light(nx / len, ny / len, nz / len, 0.25f);
        Rgb hue = mix(pal::pine(), srgb8(62, 96, 56), h1);
        hue = mix(hue, srgb8(104, 110, 58), 0.35f * h2 * h2);       // a few yellower crowns
        if (h2 > 0.985f) hue = mix(hue, srgb8(140, 100, 56), 0.35f); // one in many turning
        Rgb lit = hue * (0.35f + 1.05f * light);
        float edge = smoothstepf(0.0f, 0.25f, h);
        if (layer == 1) lit = lit * 0.8f;
        float height = (layer == 0 ? 1.0f : 0.6f) * (0.7f + 0.3f * h1) * (0.4f + 0.6f * h);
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
    Canvas c = canvas_make(1024, 1024);
    Field height = field_make(c.w, c.h);
    canvas_paint(c, 1, [&](Frame f) {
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
    const float STEP = 0.35f / 20.0f * 1024.0f;  // in pixels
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
