// Hair-like strokes for the painted pictures (lashes, brows, hair): tapered
// curves rasterised into a coverage field the size of the canvas.
#pragma once
#include "canvas.h"

// A quadratic Bezier from p0 through control p1 to p2, in the shape frame,
// its width falling from w0 at p0 to w2 at p2.
struct Stroke {
    float p0x, p0y, p1x, p1y, p2x, p2y;
    float w0, w2;
};

// Adds the strokes' coverage to field (same size as canvas c, row 0 at the top).
void draw_strokes(Field &field, const Canvas &c, const Stroke *strokes, int count);
