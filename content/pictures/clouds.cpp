// The sky of the panels: banks of sunlit cumulus over a hazy horizon. The
// panels mirror the picture about every shared edge, so near its left and
// right edges the clouds are made symmetric about the edge and meet their
// mirror image without a crease. Top and bottom fade into the clear colour,
// which is all one sees above and below the box.
#include <cmath>

#include "palette.h"
#include "pictures.h"

static const float ASPECT = 1.5f;  // a panel is 600 wide and 400 high

static float density_raw(float x, float y)
{
    // The clouds lie on a plane above the eye: a point at height y on the
    // panel looks at the plane at distance H / y, so clouds crowd and flatten
    // towards the horizon as real ones do.
    const float H = 0.16f;
    float e = std::fmax(y, 0.0f) + 0.03f;
    float px = x * H / e, pz = H / e;
    float f = cloud_density(px * 4.0f, pz * 4.0f, 808u);
    // A little thinner overhead, so the deep blue shows through.
    return f - 0.1f - 0.12f * smoothstepf(0.25f, 0.45f, y);
}

static float density(float x, float y)
{
    float half = 0.5f * ASPECT;
    float d = density_raw(x, y);
    float to_left = x + half, to_right = half - x;
    if (to_left < 0.15f) {
        float w = 0.5f * (1.0f - smoothstepf(0.0f, 0.15f, to_left));
        d = mixf(d, density_raw(-2.0f * half - x, y), w);
    } else if (to_right < 0.15f) {
        float w = 0.5f * (1.0f - smoothstepf(0.0f, 0.15f, to_right));
        d = mixf(d, density_raw(2.0f * half - x, y), w);
    }
    return d;
}

bool paint_clouds(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024, ASPECT);
    canvas_paint(c, 1, [](Frame f) {
        float y = f.y;  // 0 at the horizon, 0.5 at the top of the panel
        Rgb haze = srgb8(178, 190, 194), high = srgb8(80, 108, 132);
        Rgb sky = mix(haze, high, smoothstepf(0.0f, 0.32f, y));
        sky = mix(sky, pal::mist(), smoothstepf(0.36f, 0.5f, y));   // into the clear colour above
        sky = mix(sky, pal::mist() * 1.05f, smoothstepf(0.0f, -0.2f, y));  // and below the horizon
        float d = density(f.x, y);
        float cov = smoothstepf(0.0f, 0.22f, d) * smoothstepf(-0.01f, 0.02f, y);
        // Lit from the upper left: where the density a step towards the light
        // is lower, the cloud's rim catches the sun; thick cores stay grey.
        float toward = density(f.x - 0.006f, y + 0.006f);
        float rim = saturate((d - toward) * 14.0f + 0.5f);
        float thick = smoothstepf(0.12f, 0.5f, d);
        Rgb sunlit = mix(pal::cloud(), pal::cream(), 0.3f);
        Rgb shadowed = mix(pal::mist() * 1.1f, pal::shade() * 2.0f, 0.3f);
        Rgb body = mix(shadowed, sunlit, saturate(0.2f + rim * 0.8f - 0.3f * thick + 0.3f * (1.0f - thick)));
        // Distance haze near the horizon.
        body = mix(body, haze, 0.7f * (1.0f - smoothstepf(0.0f, 0.1f, y)));
        Rgb col = mix(sky, body, cov);
        return rgba(col, 1.0f);
    });
    return canvas_write_png(c, path, false, 8u);
}
