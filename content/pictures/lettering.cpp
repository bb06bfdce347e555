#include "lettering.h"

#include <cmath>

#include "noise.h"
#include "palette.h"

bool lettering_make(Lettering &l, Font font, const char *text, float box_w, float box_h, float cx, float cy,
                    float tracking_em)
{
    // Set large, so that the distance field stays sharp at any size we draw.
    const float EM = 320.0f;
    const int PAD = 64;
    Field cov;
    if (!text_mask(font, text, EM, tracking_em * EM, PAD, cov)) return false;
    float ink_w = (float)(cov.w - 2 * PAD - 2), ink_h = (float)(cov.h - 2 * PAD - 2);
    l.unit = std::fmin(box_w / ink_w, box_h / ink_h);
    l.cx = cx;
    l.cy = cy;
    l.dist = field_distance(cov);
    return true;
}

bool lettering_make_em(Lettering &l, Font font, const char *text, float em, float cx, float baseline_y,
                       float tracking_em)
{
    const float EM = 200.0f;
    const int PAD = 48;
    Field cov;
    float base = 0.0f;
    if (!text_mask(font, text, EM, tracking_em * EM, PAD, cov, &base)) return false;
    l.unit = em / EM;
    l.cx = cx;
    l.cy = baseline_y + (base - 0.5f * (float)cov.h) * l.unit;
    l.dist = field_distance(cov);
    return true;
}

float lettering_distance(const Lettering &l, float x, float y)
{
    float fx = (x - l.cx) / l.unit + 0.5f * (float)l.dist.w;
    float fy = 0.5f * (float)l.dist.h - (y - l.cy) / l.unit;
    float d = field_sample(l.dist, fx, fy);
    // Beyond the field, keep growing with the distance to it.
    float ox = std::fmax(0.0f, std::fmax(-fx, fx - (float)l.dist.w));
    float oy = std::fmax(0.0f, std::fmax(-fy, fy - (float)l.dist.h));
    return (d + std::sqrt(ox * ox + oy * oy)) * l.unit;
}

Rgba lettering_look(const Lettering &l, float x, float y, float pixel, float outline)
{
    float d = lettering_distance(l, x, y);
    if (d > outline + 2.0f * pixel) return {0, 0, 0, 0};
    // The bevel: near the edge the face slopes down outwards along the
    // distance's gradient; the flat face inside takes the full light.
    float e = 2.0f * l.unit;
    float gx = lettering_distance(l, x + e, y) - lettering_distance(l, x - e, y);
    float gy = lettering_distance(l, x, y + e) - lettering_distance(l, x, y - e);
    float gl = std::sqrt(gx * gx + gy * gy) + 1e-6f;
    float bevel = outline * 1.6f;
    float slope = 0.9f * (1.0f - smoothstepf(0.0f, bevel, -d));
    float nx = gx / gl * slope, ny = gy / gl * slope, nz = 1.0f;
    float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    float light = lambert(nx / nl, ny / nl, nz / nl) / lambert(0, 0, 1);
    // A fill graded over the letters' height: cream above, amber at the foot.
    float h = saturate(0.5f + (y - l.cy) / ((float)l.dist.h * l.unit * 0.55f));
    Rgb fill = mix(pal::amber(), pal::cream(), smoothstepf(0.2f, 0.75f, h));
    fill = fill * (0.5f + 0.55f * saturate(light));
    float face = saturate(0.5f - d / pixel);
    float ink = saturate(0.5f - (d - outline) / pixel);
    Rgb col = mix(pal::ink(), fill, face);
    return rgba(col, ink);
}

float lettering_shadow(const Lettering &l, float x, float y, float offset, float soft)
{
    float d = lettering_distance(l, x + offset * 0.7f, y - offset);
    return 1.0f - smoothstepf(-soft, soft, d);
}
