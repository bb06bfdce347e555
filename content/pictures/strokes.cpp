/*
 * Rasterises tapered quadratic curves into a coverage field. Each curve is cut into straight
 * pieces in pixel space; a pixel near it takes the smallest signed distance to those pieces, turns
 * that into coverage and joins it with what the field already holds.
 */
#include "strokes.h"

#include <cmath>

#include "noise.h"

static void point_on(const Stroke &s, float t, float &x, float &y)
{
    float a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
    x = a * s.p0x + b * s.p1x + c * s.p2x;
    y = a * s.p0y + b * s.p1y + c * s.p2y;
}

void draw_strokes(Field &field, const Canvas &c, const Stroke *strokes, int count)
{
    const int SEG = 16;
    float sx = (float)c.w / c.aspect, sy = (float)c.h;  // frame units to pixels
    for (int k = 0; k < count; k++) {
        const Stroke &s = strokes[k];
        float px[SEG + 1], py[SEG + 1], pw[SEG + 1];
        float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
        for (int i = 0; i <= SEG; i++) {
            float t = (float)i / SEG, x, y;
            point_on(s, t, x, y);
            px[i] = (x + 0.5f * c.aspect) * sx;   // pixel x
            py[i] = (0.5f - y) * sy;              // pixel y, down
            // Half the width in pixels. Widths count in frame heights, hence sy, and taper
            // linearly in t rather than along the curve's length.
            pw[i] = 0.5f * mixf(s.w0, s.w2, t) * sy;
            minx = std::fmin(minx, px[i] - pw[i]);
            maxx = std::fmax(maxx, px[i] + pw[i]);
            miny = std::fmin(miny, py[i] - pw[i]);
            maxy = std::fmax(maxy, py[i] + pw[i]);
        }
        // Coverage reaches half a pixel past the outline, so the box needs this margin.
        int x0 = (int)std::floor(minx) - 1, x1 = (int)std::ceil(maxx) + 1;
        int y0 = (int)std::floor(miny) - 1, y1 = (int)std::ceil(maxy) + 1;
        for (int y = y0; y <= y1; y++) {
            if (y < 0 || y >= field.h) continue;
            for (int x = x0; x <= x1; x++) {
                if (x < 0 || x >= field.w) continue;
                float qx = (float)x + 0.5f, qy = (float)y + 0.5f;
                float best = 1e9f;
                for (int i = 0; i < SEG; i++) {
                    // Distance to a segment whose radius runs from pw[i] to pw[i+1].
                    float ax = px[i], ay = py[i], bx = px[i + 1], by = py[i + 1];
                    float ex = bx - ax, ey = by - ay;
                    float l2 = ex * ex + ey * ey;
                    // A piece of zero length gives h = 0 and acts as a disc, avoiding 0 / 0.
                    float h = l2 > 0 ? saturate(((qx - ax) * ex + (qy - ay) * ey) / l2) : 0.0f;
                    float dx = qx - ax - h * ex, dy = qy - ay - h * ey;
                    float d = std::sqrt(dx * dx + dy * dy) - mixf(pw[i], pw[i + 1], h);
                    best = std::fmin(best, d);
                }
                // Strokes thinner than a pixel fade instead of breaking up.
                float r = std::fmax(pw[0], 0.01f);
                // The fade is set by the half-width at p0 alone: 0.2 pixels gives 0.75, and from
                // 0.325 up there is none.
                float cov = saturate(0.5f - best) * std::fmin(1.0f, 2.0f * r + 0.35f);
                float &v = field.v[(size_t)y * field.w + x];
                // Overlaps join as a union: 0.5 over 0.5 gives 0.75, and coverage within 0 to 1
                // stays there.
                v = v + cov - v * cov;
            }
        }
    }
}
