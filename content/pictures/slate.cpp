// The dragon's hide: its profile (the mesh's own layout, dragon.h), painted
// in a swirly slate of cool blue-grey stone through which veins of the
// balloon's rust and a pale mineral show, with domed scales all of one size
// over body and wings. The light is baked in, from the mesh itself: the
// profile is drawn into the picture with each place's surface normal, and
// each place is lit by the sky from above and a low sun from the front, the
// undersides in shade, and a rim of sky light where the surface turns away
// towards the outline, where the dragon meets the sky; the wings' membranes
// are darker skin between their bones. Seen from either side
// the dragon shows the same light (the normal's x is taken as towards the
// viewer on both).
#include <algorithm>
#include <cmath>
#include <vector>

#include "fmath.h"
#include "meshes/dragon.h"

#include "palette.h"
#include "pictures.h"

static const int W = 1024, H = 512;

// The profile's surface normals, one a texel, the side nearest +x winning.
struct NormalField {
    std::vector<Vec3> n;
    std::vector<float> depth;   // -inf where nothing covers the texel
};

static void draw_triangle(NormalField &f, const Vec3 p[3], const Vec3 n[3], const float uv[3][2])
{
    float X[3], Y[3];
    for (int i = 0; i < 3; i++)
        X[i] = uv[i][0] * W - 0.5f, Y[i] = (1.0f - uv[i][1]) * H - 0.5f;
    float area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (std::fabs(area) < 1e-9f)
        return;
    int x0 = std::max(0, (int)std::floor(std::min({X[0], X[1], X[2]}))), x1 = std::min(W - 1, (int)std::ceil(std::max({X[0], X[1], X[2]})));
    int y0 = std::max(0, (int)std::floor(std::min({Y[0], Y[1], Y[2]}))), y1 = std::min(H - 1, (int)std::ceil(std::max({Y[0], Y[1], Y[2]})));
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            float w0 = ((X[1] - x) * (Y[2] - y) - (X[2] - x) * (Y[1] - y)) / area;
            float w1 = ((X[2] - x) * (Y[0] - y) - (X[0] - x) * (Y[2] - y)) / area;
            float w2 = 1.0f - w0 - w1;
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                continue;
            float depth = w0 * p[0].x + w1 * p[1].x + w2 * p[2].x;
            size_t i = (size_t)y * W + x;
            if (depth <= f.depth[i])
                continue;
            f.depth[i] = depth;
            f.n[i] = normalize(n[0] * w0 + n[1] * w1 + n[2] * w2);
        }
}

// Texels nothing covers take the mean of their covered neighbours, a few
// rings deep, so that filtering at the outline reads the outline's light.
static void grow(NormalField &f, int rings)
{
    for (int r = 0; r < rings; r++) {
        NormalField next = f;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                size_t i = (size_t)y * W + x;
                if (f.depth[i] > -1e30f)
                    continue;
                Vec3 sum = {0, 0, 0};
                int k = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= W || yy >= H)
                            continue;
                        size_t j = (size_t)yy * W + xx;
                        if (f.depth[j] > -1e30f)
                            sum = sum + f.n[j], k++;
                    }
                if (k)
                    next.n[i] = normalize(sum), next.depth[i] = -1e29f;
            }
        f = next;
    }
}

static NormalField profile_normals()
{
    NormalField f;
    f.n.assign((size_t)W * H, v3(1, 0, 0));
    f.depth.assign((size_t)W * H, -1e31f);
    MeshBuilder m = build_dragon();
    for (size_t t = 0; t + 2 < m.tri.size(); t += 3) {
        Vec3 p[3], n[3];
        float uv[3][2];
        for (int c = 0; c < 3; c++) {
            uint32_t v = m.tri[t + c];
            p[c] = m.pos[v], n[c] = m.nrm[v];
            uv[c][0] = m.uv[2 * v], uv[c][1] = m.uv[2 * v + 1];
        }
        draw_triangle(f, p, n, uv);
    }
    grow(f, 4);
    return f;
}

// The stone and its scales at a place (z, y) of the dragon, in its units.
static Rgb hide(float z, float y)
{
    float x = z * 1.4f, yy = y * 1.4f;
    float qx = fbm2(x, yy, 5, 61u), qy = fbm2(x + 5.2f, yy + 1.3f, 5, 62u);
    float rx = fbm2(x + 4.0f * qx + 1.7f, yy + 4.0f * qy + 9.2f, 5, 63u);
    float ry = fbm2(x + 4.0f * qx + 8.3f, yy + 4.0f * qy + 2.8f, 5, 64u);
    float n = fbm2(x + 4.0f * rx, yy + 4.0f * ry, 6, 65u);
    Rgb col = mix(pal::ink() * 1.3f, srgb8(86, 104, 116), saturate(0.5f + 1.2f * n));
    float ql = std::sqrt(qx * qx + qy * qy);
    col = mix(col, srgb8(58, 88, 92), saturate(ql * 1.6f) * 0.5f);
    col = mix(col, pal::rust() * 0.8f, 0.55f * smoothstepf(0.1f, 0.5f, ry) * smoothstepf(0.0f, 0.4f, rx));
    float vein = 1.0f - smoothstepf(0.0f, 0.025f, std::fabs(n - 0.08f));
    col = mix(col, srgb8(196, 198, 190), 0.5f * vein);
    // Domed scales, five to a unit, their upper rims catching the light.
    float sx = z * 5.0f, sy = y * 5.0f;
    Cell s = worley2(sx, sy, 66u, 0.8f);
    float ddx = (sx - s.cx) / 0.7f, ddy = (sy - s.cy) / 0.7f;
    float rim = saturate(1.0f - s.edge / 0.25f);
    float nx = ddx * (0.35f + 1.2f * rim), ny = ddy * (0.35f + 1.2f * rim);
    float ln = std::sqrt(nx * nx + ny * ny + 1.0f);
    float lit = wrap_light(nx / ln, ny / ln, 1.0f / ln, 0.3f);
    float seam = smoothstepf(0.0f, 0.07f, s.edge);
    Cell plate = worley2(z * 1.25f, y * 1.25f, 67u, 0.9f);
    float rise = 0.8f + 0.35f * saturate(1.0f - plate.f1 / 0.75f) - 0.25f * smoothstepf(0.08f, 0.0f, plate.edge);
    col = col * (0.55f + 0.75f * lit) * (0.4f + 0.6f * seam) * rise;
    return col + srgb8(150, 170, 180) * (0.1f * dpow(saturate(lit), 12.0f) * seam);
}

// The light on a surface of normal n (x towards the viewer).
static float light_of(Vec3 n, float *rim)
{
    Vec3 sun = normalize(v3(0.55f, 0.55f, 0.62f));
    float key = std::max(dot(v3(std::fabs(n.x), n.y, n.z), sun), 0.0f);
    float sky = 0.5f + 0.5f * n.y;
    *rim = dpow(1.0f - std::fabs(n.x), 3.0f) * sky * sky;
    return 0.12f + 0.56f * key + 0.3f * sky * sky;
}

bool paint_slate(const std::string &path)
{
    NormalField f = profile_normals();
    Canvas c = canvas_make(W, H, (float)W / H);
    const DragonProfile &d = DRAGON_PROFILE;
    canvas_paint(c, 1, [&](Frame fr) {
        float s = fr.x / c.aspect + 0.5f, t = fr.y + 0.5f;
        int px = std::min(W - 1, std::max(0, (int)(s * W))), py = std::min(H - 1, std::max(0, (int)((1.0f - t) * H)));
        size_t i = (size_t)py * W + px;
        float rim;
        float light = light_of(f.n[i], &rim);
        Rgb col = hide(d.z0 + s * (d.z1 - d.z0), d.y0 + t * (d.y1 - d.y0)) * light;
        // The wings' membranes (flat, facing the side, out beyond the body)
        // are thin skin: darker, and warm where the light comes through.
        float membrane = smoothstepf(2.0f, 3.0f, f.depth[i]) * smoothstepf(0.85f, 0.95f, std::fabs(f.n[i].x));
        col = mix(col, mix(col * 0.55f, pal::rust() * 0.35f, 0.3f), membrane);
        return rgba(col + srgb8(190, 205, 214) * (0.35f * rim), 1.0f);
    });
    return canvas_write_png(c, path, false, 6u);
}
