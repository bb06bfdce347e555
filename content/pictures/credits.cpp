// The three name credits and the title. Each picture holds one name, set to
// fill the picture, whose on-screen width-to-height ratio is the one the
// credit's shader lays it out with; the letters are in the alpha (the
// shaders put them over their own backdrop), their colour the production's
// cream-to-amber with a bevel lit from the upper left. Under the name, in
// small letters, what the person did.
#include <cmath>

#include "lettering.h"
#include "palette.h"
#include "pictures.h"

static bool paint_name(const std::string &path, const char *name, const char *role, float aspect, uint32_t seed)
{
    Canvas c = canvas_make(1024, 512, aspect);
    Lettering big, small;
    bool has_role = role && *role;
    float top = has_role ? 0.1f : 0.0f;  // room for the role line above the name
    if (!lettering_make(big, FONT_DISPLAY, name, 0.94f * aspect, 0.86f - 1.4f * top, 0.0f, -top * 0.5f, 0.01f))
        return false;
    if (has_role && !lettering_make_em(small, FONT_SANS, role, 0.16f, 0.0f, 0.36f, 0.2f))
        return false;
    canvas_paint(c, 1, [](Frame) { return Rgba{0, 0, 0, 0}; });
    canvas_overlay(c, 2, [&](Frame f) {
        Rgba out = lettering_look(big, f.x, f.y, f.pixel, 0.012f);
        if (has_role) {
            float d = lettering_distance(small, f.x, f.y);
            out = over(out, rgba(mix(pal::cream(), pal::cloud(), 0.5f), cover(d, f.pixel)));
        }
        return out;
    });
    // Where there are no letters the colour is the outline's, so filtering
    // at the edges brings in no foreign colour.
    for (Rgba &p : c.px)
        if (p.a < 1.0f) {
            Rgb ink = pal::ink();
            Rgb col = mix(ink, Rgb{p.r, p.g, p.b}, p.a > 0.0f ? 1.0f : 0.0f);
            p = rgba(col, p.a);
        }
    return canvas_write_png(c, path, true, seed);
}

bool paint_velk(const std::string &path) { return paint_name(path, "Velk", "code", 1.92f, 17u); }
bool paint_dornic(const std::string &path) { return paint_name(path, "Dornic", "music", 2.95f, 18u); }
bool paint_ulvaro(const std::string &path) { return paint_name(path, "Ulvaro", "graphics", 3.24f, 19u); }
bool paint_orvalis(const std::string &path) { return paint_name(path, "Orvalis", "a demo by", 1.52f, 20u); }
