// The cave's rock: a cool grey granite, seamless. Grains of pale feldspar,
// glassy quartz and black mica over a low turbulence, with a faint baked
// relief so the rock keeps its grit under the cave's light.
#include <cmath>

#include "palette.h"
#include "pictures.h"

bool paint_granite(const std::string &path)
{
    Canvas c = canvas_make(512, 512);
    const int P = 44;  // grain cells across the tile
    canvas_paint(c, 1, [&](Frame f) {
        float u = f.x + 0.5f, v = f.y + 0.5f;
        float turb = turbulence2(u * 5.0f, v * 5.0f, 5, 31u, 5, 5);
        Cell g = worley2(u * P + 0.4f * fbm2_tile(u * 16.0f, v * 16.0f, 2, 35u, 16, 16), v * P, 32u, 0.95f, P, P);
        float pick = hash_float(g.id), tone = hash_float(hash_u32(g.id));
        Rgb base = mix(srgb8(104, 108, 114), srgb8(140, 138, 138), turb);
        Rgb grain;
        if (pick < 0.3f) grain = mix(srgb8(160, 146, 140), srgb8(176, 160, 150), tone);  // feldspar
        else if (pick < 0.5f) grain = mix(srgb8(170, 176, 182), srgb8(198, 202, 206), tone);  // quartz
        else grain = mix(base, srgb8(118, 120, 126), tone);
        float inside = smoothstepf(0.0f, 0.3f, g.edge) * (0.75f + 0.5f * fbm2_tile(u * 64.0f, v * 64.0f, 2, 37u, 64, 64));
        Rgb col = mix(base, grain, saturate(0.5f * inside));
        // Mica: small irregular black flecks from a thresholded fine noise.
        float m = noise2(u * 96.0f, v * 96.0f, 33u, 96, 96) + 0.5f * noise2(u * 192.0f, v * 192.0f, 36u, 192, 192);
        col = mix(col, srgb8(28, 30, 36), 0.85f * smoothstepf(0.5f, 0.7f, m));
        // Baked grit: pits and hollows a little darker.
        float relief = fbm2_tile(u * 24.0f, v * 24.0f, 4, 34u, 24, 24);
        col = col * (0.9f + 0.2f * relief) * (0.9f + 0.1f * inside);
        col = mix(col, col * pal::shade() * 2.0f, 0.1f);
        return rgba(col, 1.0f);
    });
    return canvas_write_png(c, path, false, 3u);
}
