// The monster's hide, wrapped round its spine: u = 0.5 is its face and
// front, 0 and 1 its back and tail; v = 0 the soles, 1 the horn tips. A
// hide of small scales in a dusky violet slate, the forest's opposite, so that
// it stands out among the trees and over the canopy; a pale belly down the
// front, dark spots along the back, clawed feet, bone horns, and on the face
// two amber eyes with slit pupils and a mouth of small teeth, where the mesh
// puts them. Front-lit shading is baked in (the front faces the viewer in its
// scenes), with the sky's light from above: the head and shoulders lit, the
// legs and feet in the shade of the body.
#include <cmath>

#include "fmath.h"

#include "palette.h"
#include "pictures.h"

static float ellipse(float x, float y, float rx, float ry) { return (std::sqrt(x * x / (rx * rx) + y * y / (ry * ry)) - 1.0f) * std::fmin(rx, ry); }

// The back and tail are seen from close behind in the forest: bake their
// relief as a factor on the colour. Flanks turn away into shade, the arms and
// the overhanging head shadow the body under them, and the light from above
// catches the tops of the shoulders.
static float back_relief(float u, float v, float front)
{
    float behind = 1.0f - front;
    float side = sq(dsin(2.0f * PI * u));  // 1 on the flanks, where the arms hang
    float k = (1.0f - 0.45f * side) * (1.0f - 0.2f * behind);
    // Light from above: the back darkens towards the hips and tail.
    k *= 1.0f - 0.3f * behind * (1.0f - smoothstepf(0.1f, 0.62f, v));
    // The arms hang at u 0.25-0.35 and 0.65-0.75 from v 0.3 to the shoulders
    // at 0.69; the back of the head overhangs the neck at 0.76.
    float under_arm = smoothstepf(0.26f, 0.36f, v) * (1.0f - smoothstepf(0.56f, 0.64f, v));
    k *= 1.0f - 0.45f * under_arm * side;
    float under_neck = dexp(-sq((v - 0.765f) / 0.025f));
    k *= 1.0f - 0.45f * under_neck * behind;
    float shoulder = dexp(-sq((v - 0.69f) / 0.035f)) * saturate(1.4f - 1.6f * front);
    k += 0.7f * shoulder;
    // The spine's ridge down the back and tail, lit.
    float spine = dexp(-sq(std::fmin(u, 1.0f - u) / 0.035f)) * (1.0f - smoothstepf(0.68f, 0.72f, v));
    return k * (1.0f + 0.25f * spine);
}

bool paint_monster_skin(const std::string &path)
{
    Canvas c = canvas_make(1024, 1024);
    canvas_paint(c, 1, [](Frame f) {
        float u = f.x + 0.5f, v = f.y + 0.5f;
        float front = 0.5f + 0.5f * dcos(2.0f * PI * (u - 0.5f));  // 1 on the face, 0 at the back
        Cell sc = worley2(u * 64.0f, v * 56.0f, 801u, 0.8f, 64, 0);
        float scale = smoothstepf(0.0f, 0.18f, sc.edge);
        float mottle = fbm2_tile(u * 6.0f, v * 5.0f, 5, 802u, 6, 0);
        Rgb back = mix(srgb8(62, 50, 80), srgb8(106, 88, 118), 0.5f + mottle);
        Rgb belly = mix(srgb8(170, 164, 128), srgb8(196, 184, 146), 0.5f + mottle);
        float bx = (u - 0.5f) / 0.16f, by = (v - 0.38f) / 0.26f;
        float b = 1.0f - smoothstepf(0.75f, 1.05f, std::sqrt(bx * bx + by * by) + 0.15f * mottle);
        Rgb col = mix(back, belly, b);
        // Belly plates: horizontal bands across the pale front.
        float plate = std::fabs(std::fmod(v * 40.0f, 1.0f) - 0.5f);
        col = col * (1.0f - 0.18f * b * (1.0f - smoothstepf(0.0f, 0.12f, plate)));
        // Dark spots along the back.
        Cell sp = worley2(u * 12.0f, v * 10.0f, 803u, 0.9f, 12, 0);
        float spot = (1.0f - smoothstepf(0.18f, 0.3f, sp.f1)) * (1.0f - front) * (hash_float(sp.id) < 0.6f ? 1.0f : 0.0f);
        col = mix(col, srgb8(18, 26, 30), 0.9f * spot);
        // Each scale a low dome lit from the upper left, its seam dark.
        float sdx = (u * 64.0f - sc.cx) / 0.7f, sdy = (v * 56.0f - sc.cy) / 0.7f;
        float srim = saturate(1.0f - sc.edge / 0.3f);
        float snx = sdx * (0.3f + 1.0f * srim), sny = sdy * (0.3f + 1.0f * srim);
        float sln = std::sqrt(snx * snx + sny * sny + 1.0f);
        float slit = wrap_light(snx / sln, sny / sln, 1.0f / sln, 0.35f);
        col = col * (0.68f + 0.12f * scale + 0.35f * slit * (0.5f + 0.5f * scale));
        // Feet: dark horny soles and claws; horns: bone, darker at the root.
        col = mix(col, srgb8(40, 34, 32), 1.0f - smoothstepf(0.02f, 0.06f, v));
        float horn = smoothstepf(0.94f, 0.96f, v);
        col = mix(col, mix(srgb8(150, 136, 110), srgb8(226, 214, 186), smoothstepf(0.95f, 1.0f, v)), horn);
        // The face.
        for (int s = -1; s <= 1; s += 2) {
            float ex = (u - 0.5f - 0.05f * s) * 1.15f, ey = v - 0.82f;
            float socket = ellipse(ex, ey, 0.03f, 0.026f);
            col = col * (1.0f - 0.45f * dexp(-sq(std::fmax(socket, 0.0f) / 0.012f)) * (socket > 0 ? 1.0f : 0.0f));
            float eye = ellipse(ex, ey, 0.022f, 0.018f);
            if (eye < 0.002f) {
                float r = std::sqrt(ex * ex + ey * ey) / 0.022f;
                Rgb iris = mix(srgb8(250, 210, 90), pal::amber() * 0.8f, r);
                float slit = ellipse(ex, ey, 0.004f, 0.016f);
                iris = mix(iris, srgb8(12, 10, 8), smoothstepf(0.001f, -0.001f, slit));
                float glint = dexp(-(sq(ex + 0.009f) + sq(ey - 0.008f)) / 0.000012f);
                iris = iris + Rgb{0.8f, 0.8f, 0.75f} * glint;
                iris = iris * (0.6f + 0.4f * smoothstepf(0.02f, -0.005f, ey));  // the brow's shade
                col = mix(col, iris, smoothstepf(0.002f, -0.001f, eye));
            }
            // A heavy brow ridge over each eye.
            float brow = ellipse(ex + 0.005f * s, ey - 0.027f, 0.037f, 0.009f);
            col = mix(col, back * 0.7f, 0.6f * smoothstepf(0.004f, -0.004f, brow));
        }
        // The mouth: a wide dark line with small pale teeth along it.
        float mx = (u - 0.5f) / 0.07f, my = v - 0.68f - 0.012f * mx * mx;
        if (std::fabs(mx) < 1.0f) {
            float lip = std::fabs(my) - 0.006f * (1.0f - mx * mx) - 0.0015f;
            col = mix(col, srgb8(34, 14, 18), smoothstepf(0.002f, -0.002f, lip));
            float tooth = std::fabs(std::fmod(mx * 7.0f + 7.0f, 1.0f) - 0.5f);
            float th = my + 0.0f - 0.01f * (1.0f - 2.0f * tooth);
            if (my < 0.008f && my > -0.0045f && th < 0.0f && std::fabs(mx) < 0.85f)
                col = mix(col, srgb8(226, 218, 196), 0.9f);
        }
        // Baked front light: the face and belly turned to the viewer are lit.
        col = col * (0.55f + 0.55f * front);
        col = col * back_relief(u, v, front);
        col = col * (0.62f + 0.48f * smoothstepf(0.05f, 0.85f, v));
        return rgba(col, 1.0f);
    });
    return canvas_write_png(c, path, false, 5u);
}
