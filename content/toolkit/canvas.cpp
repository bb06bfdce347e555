/*
 * Holds linear-light pictures and single-value fields as row-major float grids, and turns them
 * into PNG files. Colours given as 8-bit sRGB become linear on the way in and return to sRGB only
 * when written, so all blending between works on light itself. Coverage fields can be turned into
 * signed distances through an exact two-pass distance transform. Row 0 is the top of every grid,
 * while the shape frame has y upwards, so the frame conversion flips it.
 */
#include "canvas.h"

#include <cmath>

#include "fmath.h"
#include <cstdio>

#include "png_write.h"

#include "noise.h"

// --- colour ------------------------------------------------------------------

static float srgb_to_linear(float c)
{
    return c <= 0.04045f ? c / 12.92f : (float)dpow((c + 0.055) / 1.055, 2.4);
}

static float linear_to_srgb(float c)
{
    // Painted light may exceed 1, so it is clipped here before the curve.
    c = saturate(c);
    return c <= 0.0031308f ? 12.92f * c : (float)(1.055 * dpow((double)c, 1.0 / 2.4) - 0.055);
}

struct Srgb8Table {
    float v[256];
    Srgb8Table()
    {
        for (int i = 0; i < 256; i++) v[i] = srgb_to_linear((float)i / 255.0f);
    }
};

Rgb srgb8(int r, int g, int b)
{
    static const Srgb8Table table;  // built once, thread-safe
    auto at = [](int i) { return table.v[i < 0 ? 0 : (i > 255 ? 255 : i)]; };
    return {at(r), at(g), at(b)};
}

// Colours are not premultiplied, hence the division by the joint alpha. Half-opaque over
// half-opaque gives alpha 0.75, with src weighing two thirds and dst one third.
Rgba over(Rgba dst, Rgba src)
{
    float a = src.a + dst.a * (1.0f - src.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    float kd = dst.a * (1.0f - src.a);
    return {(src.r * src.a + dst.r * kd) / a, (src.g * src.a + dst.g * kd) / a,
            (src.b * src.a + dst.b * kd) / a, a};
}

// --- fields ------------------------------------------------------------------------

Field field_make(int w, int h, float fill)
{
    Field f;
    f.w = w;
    f.h = h;
    f.v.assign((size_t)w * h, fill);
    return f;
}

float field_at(const Field &f, int x, int y)
{
    x = x < 0 ? 0 : (x >= f.w ? f.w - 1 : x);
    y = y < 0 ? 0 : (y >= f.h ? f.h - 1 : y);
    return f.v[(size_t)y * f.w + x];
}

// Texel centres lie at half-integers: x = 1.5 reads column 1 alone, x = 2 averages columns 1 and
// 2. Beyond the borders the edge texels repeat.
float field_sample(const Field &f, float x, float y)
{
    x -= 0.5f;
    y -= 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    int ix = (int)fx, iy = (int)fy;
    float tx = x - fx, ty = y - fy;
    float a = field_at(f, ix, iy), b = field_at(f, ix + 1, iy);
    float c = field_at(f, ix, iy + 1), d = field_at(f, ix + 1, iy + 1);
    return mixf(mixf(a, b, tx), mixf(c, d, tx), ty);
}

// Felzenszwalb-Huttenlocher: the squared distance transform of one line, the
// lower envelope of parabolas rooted at every sample.
static void edt_line(const double *fin, double *dout, int n, std::vector<int> &v, std::vector<double> &z)
{
    int k = 0;
    v[0] = 0;
    z[0] = -1e300;
    z[1] = 1e300;
    for (int q = 1; q < n; q++) {
        double s;
        for (;;) {
            int p = v[k];
            // Where the parabolas rooted at p and q cross; with equal heights at 0 and 4 this is
            // 16 / 8 = 2, halfway. If that is no later than where p's stretch begins, q hides p
            // entirely and p is dropped.
            s = ((fin[q] + (double)q * q) - (fin[p] + (double)p * p)) / (2.0 * (q - p));
            if (s > z[k]) break;
            k--;  // z[0] is minus infinity, so k stays >= 0
        }
        k++;
        v[k] = q;
        z[k] = s;
        // The sentinel ends the last stretch, so the walk below cannot run past it.
        z[k + 1] = 1e300;
    }
    k = 0;
    for (int q = 0; q < n; q++) {
        while (z[k + 1] < (double)q) k++;
        double d = (double)(q - v[k]);
        dout[q] = d * d + fin[v[k]];
    }
}

static std::vector<float> edt(const Field &src, bool inside)
{
    // Finite, because infinities would subtract to NaN in the crossing formula.
    const double big = 1e20;
    int w = src.w, h = src.h;
    std::vector<double> g((size_t)w * h);
    for (size_t i = 0; i < g.size(); i++) g[i] = ((src.v[i] >= 0.5f) == inside) ? 0.0 : big;
    int n = w > h ? w : h;
    // One more entry in z than samples, for the closing sentinel.
    std::vector<double> fin((size_t)n), dout((size_t)n), z((size_t)n + 1);
    std::vector<int> v((size_t)n);
    for (int x = 0; x < w; x++) {
        for (int y = 0; y < h; y++) fin[y] = g[(size_t)y * w + x];
        edt_line(fin.data(), dout.data(), h, v, z);
        for (int y = 0; y < h; y++) g[(size_t)y * w + x] = dout[y];
    }
    // Squared distances add across axes, so rows take the column results as their heights: 3 down
    // and 4 across gives 9, then 16 + 9 = 25.
    for (int y = 0; y < h; y++) {
        edt_line(&g[(size_t)y * w], dout.data(), w, v, z);
        for (int x = 0; x < w; x++) g[(size_t)y * w + x] = dout[x];
    }
    std::vector<float> d(g.size());
    // If no sample of the wanted kind exists, the distance is capped at 1e9.
    for (size_t i = 0; i < g.size(); i++) d[i] = (float)std::sqrt(g[i] < 1e18 ? g[i] : 1e18);
    return d;
}

// Negative inside. Distances run between texel centres, so half a texel is taken off to put zero
// on the boundary: a full texel beside an empty one gets -0.5, its neighbour 0.5.
Field field_distance(const Field &cov)
{
    std::vector<float> to_in = edt(cov, true), to_out = edt(cov, false);
    Field d = field_make(cov.w, cov.h);
    for (size_t i = 0; i < d.v.size(); i++) {
        float c = cov.v[i];
        if (c > 0.0f && c < 1.0f && to_in[i] <= 1.0f && to_out[i] <= 1.0f)
            d.v[i] = 0.5f - c;  // on the edge the coverage says it best
        else if (c >= 0.5f)
            d.v[i] = -(to_out[i] - 0.5f);
        else
            d.v[i] = to_in[i] - 0.5f;
    }
    return d;
}

// --- canvas --------------------------------------------------------------------------

Canvas canvas_make(int w, int h, float aspect)
{
    Canvas c;
    c.w = w;
    c.h = h;
    c.aspect = aspect;
    c.px.assign((size_t)w * h, Rgba{0, 0, 0, 1});
    return c;
}

Rgba &canvas_px(Canvas &c, int x, int y) { return c.px[(size_t)y * c.w + x]; }

Frame frame_of(const Canvas &c, float px, float py)
{
    Frame f;
    f.x = (px / (float)c.w - 0.5f) * c.aspect;
    f.y = 0.5f - py / (float)c.h;
    float sx = c.aspect / (float)c.w, sy = 1.0f / (float)c.h;
    // The coarser axis counts when the pixels are not square in the frame.
    f.pixel = sx > sy ? sx : sy;
    return f;
}

bool canvas_write_png(const Canvas &c, const std::string &path, bool alpha, uint32_t seed)
{
    int channels = alpha ? 4 : 3;
    if ((c.w * channels) % 4 != 0) {
        printf("canvas: cannot write %s: rows of %d bytes are not a multiple of 4\n", path.c_str(),
               c.w * channels);
        return false;
    }
    std::vector<unsigned char> data((size_t)c.w * c.h * channels);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            const Rgba &p = c.px[(size_t)y * c.w + x];
            float v[4] = {linear_to_srgb(p.r), linear_to_srgb(p.g), linear_to_srgb(p.b), saturate(p.a)};
            // Hashed from position and seed, so the same picture gets the same dither on each run.
            uint32_t h = hash2i(x, y, seed);
            for (int k = 0; k < channels; k++) {
                // Triangular dither of one step either way keeps smooth
                // gradients from banding; fully black or white stays so.
                uint32_t h1 = hash_u32(h + 0x9e37u * (uint32_t)k);
                float tri = hash_float(h1) + hash_float(hash_u32(h1)) - 1.0f;
                float q = v[k] * 255.0f;
                if (q > 0.0f && q < 255.0f) q += tri;
                // Dither can push a value past the range, 254.8 + 0.9 rounding to 256, so it is
                // clamped before the cast would wrap it to 0.
                int iq = (int)std::floor(q + 0.5f);
                data[((size_t)y * c.w + x) * channels + k] = (unsigned char)(iq < 0 ? 0 : (iq > 255 ? 255 : iq));
            }
        }

    return writePNG("canvas", path.c_str(), PngPicture{c.w, c.h, channels, data.data(), false}, 5);
}
