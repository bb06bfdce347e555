// The trees' bark, seamless: long vertical plates split by dark cracks,
// grooved along the trunk, with moss in the cracks' shade. u runs round the
// trunk, v along it.
#include <cmath>

#include "palette.h"
#include "pictures.h"

bool paint_bark(const std::string &path)
{
    Canvas c = canvas_make(512, 512);
    canvas_paint(c, 1, [](Frame f) {
        float u = f.x + 0.5f, v = f.y + 0.5f;
        // Plates: Worley cells stretched along the trunk about 1:4.
        float wx = u * 12.0f + 0.35f * fbm2_tile(u * 4.0f, v * 2.0f, 3, 81u, 4, 2);
        Cell p = worley2(wx, v * 3.0f, 82u, 0.9f, 12, 3);
        float crack = 1.0f - smoothstepf(0.0f, 0.09f, p.edge);
        float groove = fbm2_tile(u * 48.0f, v * 4.0f, 4, 83u, 48, 4);
        float plate = hash_float(p.id);
        Rgb col = mix(srgb8(92, 76, 62), srgb8(128, 112, 94), 0.5f + 0.5f * groove);
        col = mix(col, srgb8(108, 100, 92), 0.35f * plate);
        // Plates are lit on their upper-left edge and fall into the crack.
        float lift = smoothstepf(0.0f, 0.25f, p.edge);
        col = col * (0.55f + 0.45f * lift) * (0.9f + 0.2f * groove);
        col = mix(col, pal::ink(), 0.85f * crack);
        float moss = smoothstepf(0.1f, 0.6f, fbm2_tile(u * 6.0f, v * 3.0f, 4, 84u, 6, 3));
        col = mix(col, pal::moss() * 0.55f, moss * (1.0f - lift) * 0.7f);
        return rgba(col, 1.0f);
    });
    return canvas_write_png(c, path, false, 10u);
}
