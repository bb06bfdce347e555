// A picture canvas in linear light. Pictures are painted as functions of a
// shape frame (x across, y up, height 1, centred on the picture's middle) and
// written as 8-bit sRGB PNG with a seeded dither, so gradients do not band.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    float r, g, b;
};
struct Rgba {
    float r, g, b, a;
};

Rgb srgb8(int r, int g, int b);          // an sRGB colour given 0..255, to linear
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline float luma(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
inline Rgba rgba(Rgb c, float a) { return {c.r, c.g, c.b, a}; }
// src over dst, both with straight alpha
Rgba over(Rgba dst, Rgba src);

// One float channel: masks, heights, distances.
struct Field {
    int w = 0, h = 0;
    std::vector<float> v;
};
Field field_make(int w, int h, float fill = 0.0f);
float field_at(const Field &f, int x, int y);               // clamped to the edge
float field_sample(const Field &f, float x, float y);       // bilinear, pixel centres at +0.5
// Signed distance in pixels to the 0.5 contour of a coverage field, negative
// inside: an exact Euclidean distance transform refined by the coverage.
Field field_distance(const Field &coverage);

struct Canvas {
    int w = 0, h = 0;
    float aspect = 1.0f;            // on-screen width:height of the whole picture
    std::vector<Rgba> px;           // row 0 is the top row
};
Canvas canvas_make(int w, int h, float aspect = 1.0f);
Rgba &canvas_px(Canvas &c, int x, int y);

// The shape frame: x in [-aspect/2, aspect/2], y in [-1/2, 1/2], y up.
struct Frame {
    float x, y;
    float pixel;   // the size of one pixel in the frame (the larger side)
};
Frame frame_of(const Canvas &c, float px, float py);

// Paints every pixel with fn(Frame) -> Rgba, sampled n x n times a pixel.
template <class F> void canvas_paint(Canvas &c, int n, F fn)
{
    float inv = 1.0f / (float)(n * n);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Rgba sum{0, 0, 0, 0};
            for (int j = 0; j < n; j++)
                for (int i = 0; i < n; i++) {
                    Frame f = frame_of(c, (float)x + ((float)i + 0.5f) / (float)n,
                                       (float)y + ((float)j + 0.5f) / (float)n);
                    Rgba s = fn(f);
                    sum.r += s.r * s.a; sum.g += s.g * s.a; sum.b += s.b * s.a; sum.a += s.a;
                }
            Rgba &p = canvas_px(c, x, y);
            if (sum.a > 0.0f)
                p = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a * inv};
            else
                p = {0, 0, 0, 0};
        }
}

// Paints like canvas_paint, but samples a pixel n x n times only where it
// differs from a neighbour by more than a small step (edges, fine detail):
// smooth areas cost one sample.
template <class F> void canvas_paint_adaptive(Canvas &c, int n, F fn)
{
    canvas_paint(c, 1, fn);
    std::vector<unsigned char> busy((size_t)c.w * c.h, 0);
    const float STEP = 0.08f;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            const Rgba &p = c.px[(size_t)y * c.w + x];
            const int nx[2] = {x + 1 < c.w ? x + 1 : x, x}, ny[2] = {y, y + 1 < c.h ? y + 1 : y};
            for (int k = 0; k < 2; k++) {
                const Rgba &q = c.px[(size_t)ny[k] * c.w + nx[k]];
                float d = (p.r > q.r ? p.r - q.r : q.r - p.r) + (p.g > q.g ? p.g - q.g : q.g - p.g) +
                          (p.b > q.b ? p.b - q.b : q.b - p.b) + (p.a > q.a ? p.a - q.a : q.a - p.a);
                if (d > STEP) {
                    busy[(size_t)y * c.w + x] = 1;
                    busy[(size_t)ny[k] * c.w + nx[k]] = 1;
                }
            }
        }
    float inv = 1.0f / (float)(n * n);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (!busy[(size_t)y * c.w + x]) continue;
            Rgba sum{0, 0, 0, 0};
            for (int j = 0; j < n; j++)
                for (int i = 0; i < n; i++) {
                    Rgba s = fn(frame_of(c, (float)x + ((float)i + 0.5f) / (float)n, (float)y + ((float)j + 0.5f) / (float)n));
                    sum.r += s.r * s.a; sum.g += s.g * s.a; sum.b += s.b * s.a; sum.a += s.a;
                }
            Rgba &p = canvas_px(c, x, y);
            p = sum.a > 0.0f ? Rgba{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a * inv} : Rgba{0, 0, 0, 0};
        }
}

// Composites fn(Frame) -> Rgba over what is painted, sampled n x n times a
// pixel; pixels where fn gives alpha 0 at the centre and at the corners are
// left as they are, so a layer that covers little costs little.
template <class F> void canvas_overlay(Canvas &c, int n, F fn)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (fn(frame_of(c, (float)x + 0.5f, (float)y + 0.5f)).a <= 0.0f &&
                fn(frame_of(c, (float)x, (float)y)).a <= 0.0f && fn(frame_of(c, (float)x + 1.0f, (float)y + 1.0f)).a <= 0.0f)
                continue;
            Rgba sum{0, 0, 0, 0};
            for (int j = 0; j < n; j++)
                for (int i = 0; i < n; i++) {
                    Rgba s = fn(frame_of(c, (float)x + ((float)i + 0.5f) / (float)n, (float)y + ((float)j + 0.5f) / (float)n));
                    sum.r += s.r * s.a; sum.g += s.g * s.a; sum.b += s.b * s.a; sum.a += s.a;
                }
            if (sum.a <= 0.0f) continue;
            Rgba layer{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (float)(n * n)};
            Rgba &p = canvas_px(c, x, y);
            p = over(p, layer);
        }
}

// Writes the canvas as 8-bit RGB (alpha dropped) or RGBA. Rows must come to a
// multiple of 4 bytes. seed chooses the dither; false (with one message line)
// when the file cannot be written.
bool canvas_write_png(const Canvas &c, const std::string &path, bool alpha, uint32_t seed);
