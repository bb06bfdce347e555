#include "palette.h"

#include "fmath.h"

#include <cmath>

namespace pal {
Rgb mist() { return srgb8(107, 128, 140); }
Rgb sky_high() { return srgb8(58, 82, 104); }
Rgb cloud() { return srgb8(226, 230, 228); }
Rgb cream() { return srgb8(246, 232, 204); }
Rgb amber() { return srgb8(236, 156, 62); }
Rgb rust() { return srgb8(178, 72, 48); }
Rgb pine() { return srgb8(34, 62, 56); }
Rgb moss() { return srgb8(112, 132, 74); }
Rgb ink() { return srgb8(22, 28, 38); }
Rgb shade() { return srgb8(44, 56, 76); }
}

const float LIGHT[3] = {-0.485071f, 0.606339f, 0.630593f};

float lambert(float nx, float ny, float nz)
{
    float d = nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2];
    return d > 0.0f ? d : 0.0f;
}

float wrap_light(float nx, float ny, float nz, float wrap)
{
    float d = nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2];
    return saturate((d + wrap) / (1.0f + wrap));
}

Rgb finish(Rgb c, float x, float y, float aspect, uint32_t seed, float vignette)
{
    // Film grain about a pixel across: one hash a grain, no interpolation.
    int gx = (int)std::floor(x * 700.0f), gy = (int)std::floor(y * 700.0f);
    float grain = 1.2f * (hash_float(hash2i(gx, gy, seed)) - 0.5f);
    c = c * (1.0f + 0.035f * grain);
    float rx = x / (0.5f * aspect), ry = y / 0.5f;
    float r2 = 0.5f * (rx * rx + ry * ry);
    float v = smoothstepf(0.25f, 1.1f, r2) * vignette;
    return mix(c, c * pal::shade() * 1.6f, v);
}

float cloud_density(float x, float y, uint32_t seed)
{
    // Cumulus: a gently warped billowy fBm, big heaps with cauliflower edges.
    float qx = fbm2(x * 0.8f, y * 0.8f, 4, seed + 11u), qy = fbm2(x * 0.8f + 5.2f, y * 0.8f + 1.3f, 4, seed + 12u);
    float px = x + 0.9f * qx, py = y + 0.9f * qy;
    float heap = fbm2(px, py, 3, seed);
    float billow = 0.0f, amp = 0.5f, norm = 0.0f, fx = px * 2.0f, fy = py * 2.0f;
    for (int i = 0; i < 5; i++) {
        billow += amp * (1.0f - 2.0f * std::fabs(noise2(fx, fy, seed + 20u + (uint32_t)i)));
        norm += amp;
        amp *= 0.5f;
        fx = fx * 2.03f + 1.7f;
        fy = fy * 2.03f - 4.1f;
    }
    return heap + 0.22f * billow / norm;
}

float cover(float d, float pixel) { return saturate(0.5f - d / pixel); }

static float sky_density(float x, float e, uint32_t seed)
{
    // Clouds on a plane above the eye, at a distance growing as 1 / k
    // towards the horizon. Taken exactly, far clouds squeeze into streaks
    // 1 / k times wider than tall (their heaps' own height is lost on a
    // plane); easing k near the horizon keeps them at most about three
    // times wider than tall, and the same distance across and down the sky
    // keeps them from shearing.
    const float H = 0.16f, K0 = 0.15f;
    float k = std::fmax(e, 0.0f) + 0.03f;
    float kv = std::sqrt(k * k + K0 * K0);
    float f = cloud_density(x * H / kv * 5.0f, H / kv * 5.0f, seed);
    return f - 0.1f - 0.12f * smoothstepf(0.25f, 0.45f, e);
}

void paint_sky(Canvas &c, float horizon, float top, float xscale, float xoffset, uint32_t seed, bool mirror_edges)
{
    float half = 0.5f * c.aspect;
    auto density = [&](float x, float e) {
        float d = sky_density(x * xscale + xoffset, e, seed);
        if (!mirror_edges) return d;
        // Near a side edge, blend towards the mirror image about that edge:
        // at the edge itself the density is symmetric, so it runs flat.
        float to_left = x + half, to_right = half - x;
        if (to_left < 0.15f) {
            float w = 0.5f * (1.0f - smoothstepf(0.0f, 0.15f, to_left));
            d = mixf(d, sky_density((-2.0f * half - x) * xscale + xoffset, e, seed), w);
        } else if (to_right < 0.15f) {
            float w = 0.5f * (1.0f - smoothstepf(0.0f, 0.15f, to_right));
            d = mixf(d, sky_density((2.0f * half - x) * xscale + xoffset, e, seed), w);
        }
        return d;
    };
    Field dens = field_make(c.w, c.h);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Frame f = frame_of(c, x + 0.5f, y + 0.5f);
            dens.v[(size_t)y * c.w + x] = density(f.x, f.y - horizon);
        }
    // The light comes from the upper left: in pixels, rows growing downwards.
    const float LX = -5.0f * c.w / 1024.0f, LY = -4.0f * c.h / 1024.0f;
    Rgb haze = srgb8(178, 190, 194), high = srgb8(80, 108, 132);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            Frame f = frame_of(c, x + 0.5f, y + 0.5f);
            float e = f.y - horizon;
            Rgb sky = mix(haze, high, smoothstepf(0.0f, 0.32f, e));
            sky = mix(sky, pal::mist(), smoothstepf(top - 0.14f, top, e));
            sky = mix(sky, pal::mist() * 1.05f, smoothstepf(0.0f, -0.2f, e));
            float px = x + 0.5f, py = y + 0.5f;
            float d = dens.v[(size_t)y * c.w + x];
            float cov = smoothstepf(0.0f, 0.16f, d) * smoothstepf(-0.01f, 0.02f, e) * smoothstepf(top, top - 0.08f, e);
            if (cov > 0.0f) {
                // The more cloud towards the sun, the less sun; thin rims glow.
                float depth = 0.0f;
                for (int i = 1; i <= 6; i++) {
                    float k = 0.5f * (float)(i * i);
                    depth += std::fmax(field_sample(dens, px + LX * k, py + LY * k), 0.0f) * (float)i;
                }
                float sun = dexp(-depth * 0.55f);
                float thick = smoothstepf(0.1f, 0.45f, d);
                Rgb sunlit = mix(pal::cloud(), pal::cream(), 0.35f) * 1.06f;
                Rgb shadowed = mix(pal::mist() * 1.05f, pal::shade() * 1.9f, 0.35f);
                Rgb body = mix(shadowed, sunlit, saturate(sun * 1.1f + 0.15f * (1.0f - thick)));
                body = mix(body, haze, 0.7f * (1.0f - smoothstepf(0.0f, 0.1f, e)));
                sky = mix(sky, body, cov);
            }
            canvas_px(c, x, y) = rgba(sky, 1.0f);
        }
}

// Rolling forest ridges, far to near: each a silhouette of tree tops
// fading towards the haze with distance.
Rgb forest_ridges(float x, float y, float horizon, Rgb sky, uint32_t seed)
{
    // Above the highest ridge there is only sky.
    if (y > horizon + 0.04f) return sky;
    const int LAYERS = 5;
    // Nearest first: the first ridge above the point hides those behind.
    for (int i = LAYERS - 1; i >= 0; i--) {
        float near = (float)i / (LAYERS - 1);            // 0 far, 1 near
        float base = horizon - 0.015f - 0.075f * near * near * 3.2f;
        float scale = 3.0f + 6.0f * (1.0f - near);
        auto ridge_at = [&](float px) {
            return base + (0.03f + 0.05f * near) * fbm2(px * scale * 0.3f + 10.0f * i, (float)i * 3.1f, 4, seed + i);
        };
        float ridge = ridge_at(x);
        float treetops = (0.004f + 0.012f * near) * std::fabs(noise2(x * (60.0f + 80.0f * (1 - near)), (float)i, seed + 1u + i));
        float top = ridge + treetops;
        if (y > top) continue;
        float haze = dpow(1.0f - near, 1.5f);
        Rgb forest = mix(pal::pine(), pal::moss(), 0.25f + 0.25f * fbm2(x * 20.0f, y * 20.0f, 3, seed + 2u + i));
        // Lit slopes face the upper left.
        float slope = (ridge_at(x + 0.01f) - ridge_at(x - 0.01f)) / (0.03f + 0.05f * near);
        forest = forest * (0.75f + 6.0f * clampf(-slope, -0.05f, 0.05f) + 0.2f * saturate((top - y) * 10.0f));
        return mix(forest, mix(sky, pal::mist(), 0.3f), 0.85f * haze);
    }
    return sky;
}

Rgb evening_woods(Rgb sky, float x, float y, float horizon, Rgb glow, uint32_t seed)
{
    for (int layer = 0; layer < 2; layer++) {
        float base = layer == 0 ? horizon : horizon - 0.032f;
        float hill = base + (layer == 0 ? 0.018f : 0.03f) * fbm2(x * (layer == 0 ? 4.0f : 2.5f), 0.5f + layer, 4, seed + (uint32_t)layer);
        // Each tree's point: a narrow spire of its own height, some
        // trees missing, so the line reads as a wood and not a saw.
        float n = x * (layer == 0 ? 110.0f : 55.0f) + 0.35f * noise2(x * 30.0f, (float)layer, seed + 3u);
        float cell = std::floor(n), t = n - cell;
        uint32_t h = hash2i((int)cell, layer, seed + 1u);
        float tall = hash_float(h) < 0.08f ? 0.2f : 0.45f + 0.55f * hash_float(hash_u32(h));
        float spire = saturate(1.0f - std::fabs(2.0f * t - 1.0f) * (0.75f + 0.5f * hash_float(h ^ 77u)));
        float tip = (layer == 0 ? 0.012f : 0.022f) * tall * dpow(spire, 1.2f);
        float top = hill + tip;
        if (y < top) {
            Rgb far = mix(mix(pal::shade(), glow, 0.35f), pal::mist(), 0.25f);
            Rgb near = mix(pal::ink(), pal::shade(), 0.35f);
            Rgb forest = layer == 0 ? far : near;
            float haze = dexp(-std::fmax(hill - y, 0.0f) * (layer == 0 ? 30.0f : 14.0f));
            forest = mix(forest, glow * 0.45f, (layer == 0 ? 0.35f : 0.18f) * haze);
            sky = mix(sky, forest, smoothstepf(top, top - 0.0015f, y));
        }
    }
    return sky;
}

Rgb evening_clouds(Rgb sky, float x, float e, float sun, uint32_t seed)
{
    float cl = fbm2(x * 1.6f + 0.8f * e, e * 11.0f, 5, seed);
    float below = fbm2(x * 1.6f + 0.8f * (e - 0.012f), (e - 0.012f) * 11.0f, 5, seed);
    float cov = smoothstepf(0.08f, 0.32f, cl) * smoothstepf(0.02f, 0.12f, e) * smoothstepf(0.62f, 0.4f, e);
    float underside = saturate((cl - below) * 6.0f);
    Rgb body = mix(mix(pal::rust(), pal::shade(), 0.45f), mix(pal::rust(), pal::amber(), 0.4f), saturate(0.7f - e * 1.6f));
    Rgb rim = mix(pal::amber(), pal::cream(), saturate(0.6f - e * 2.0f)) * 1.1f;
    Rgb cloud = mix(body, rim, underside * (0.5f + 0.5f * sun));
    sky = mix(sky, cloud, 0.85f * cov);
    return sky;
}
