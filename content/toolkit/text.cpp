#include "text.h"

#include <cmath>
#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

// The font files and their faces come from the build (found by family and
// style when the build is configured). A face index may name a variable
// font's named instance, in its upper 16 bits as FreeType reads it.
static const char *font_file(Font f, FT_Long *face)
{
    switch (f) {
    case FONT_DISPLAY: *face = NIMBORA_FONT_DISPLAY_FACE; return NIMBORA_FONT_DISPLAY;
    case FONT_SANS: *face = NIMBORA_FONT_SANS_FACE; return NIMBORA_FONT_SANS;
    case FONT_SERIF: *face = NIMBORA_FONT_SERIF_FACE; return NIMBORA_FONT_SERIF;
    }
    *face = 0;
    return "";
}

struct Glyph {
    FT_UInt index;
    double x, y;  // pen position in pixels, y up
};

// FreeType faces are not shared between threads: each call opens its own
// library. Setting a line costs little next to painting a picture.
bool text_mask(Font font, const char *utf8, float px_em, float tracking, int pad, Field &out, float *baseline)
{
    FT_Long face_index;
    const char *path = font_file(font, &face_index);
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    hb_font_t *hbfont = nullptr;
    hb_buffer_t *buf = nullptr;
    bool ok = false;
    std::vector<Glyph> glyphs;
    double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
    unsigned count = 0;
    hb_glyph_info_t *info;
    hb_glyph_position_t *pos;
    double pen = 0.0;

    if (FT_Init_FreeType(&lib)) {
        printf("text: cannot start FreeType for %s\n", path);
        goto error;
    }
    if (FT_New_Face(lib, path, face_index, &face)) {
        printf("text: cannot read font %s: missing or not a font file\n", path);
        goto error;
    }
    FT_Set_Char_Size(face, 0, (FT_F26Dot6)std::lround(px_em * 64.0f), 72, 72);
    hbfont = hb_ft_font_create_referenced(face);
    buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, utf8, -1, 0, -1);
    hb_buffer_guess_segment_properties(buf);
    hb_shape(hbfont, buf, nullptr, 0);
    info = hb_buffer_get_glyph_infos(buf, &count);
    pos = hb_buffer_get_glyph_positions(buf, &count);

    // First pass: the ink box of the whole line.
    for (unsigned i = 0; i < count; i++) {
        Glyph g{info[i].codepoint, pen + pos[i].x_offset / 64.0, pos[i].y_offset / 64.0};
        pen += pos[i].x_advance / 64.0 + tracking;
        if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING)) continue;
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        if (box.xMax > box.xMin) {
            minx = std::fmin(minx, g.x + box.xMin / 64.0);
            maxx = std::fmax(maxx, g.x + box.xMax / 64.0);
            miny = std::fmin(miny, g.y + box.yMin / 64.0);
            maxy = std::fmax(maxy, g.y + box.yMax / 64.0);
        }
        glyphs.push_back(g);
    }
    if (maxx < minx) {
        printf("text: no ink in \"%s\" with font %s\n", utf8, path);
        goto error;
    }
    {
        int w = (int)std::ceil(maxx - minx) + 2 * pad + 2, h = (int)std::ceil(maxy - miny) + 2 * pad + 2;
        out = field_make(w, h, 0.0f);
        double ox = pad + 1 - minx, oy = pad + 1 - miny;  // ink origin in the field, y up
        if (baseline) *baseline = (float)(h - oy);
        for (const Glyph &g : glyphs) {
            if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING)) continue;
            double gx = g.x + ox, gy = g.y + oy;
            double fx = std::floor(gx), fy = std::floor(gy);
            // Render at the glyph's fractional position for even spacing.
            FT_Outline_Translate(&face->glyph->outline, (FT_Pos)std::lround((gx - fx) * 64.0),
                                 (FT_Pos)std::lround((gy - fy) * 64.0));
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) continue;
            FT_Bitmap &bm = face->glyph->bitmap;
            int left = (int)fx + face->glyph->bitmap_left;
            int top = (int)fy + face->glyph->bitmap_top;  // y up
            for (unsigned r = 0; r < bm.rows; r++)
                for (unsigned c = 0; c < bm.width; c++) {
                    int x = left + (int)c, yup = top - (int)r;
                    int y = h - 1 - yup;  // field row 0 is the top
                    if (x < 0 || x >= w || y < 0 || y >= h) continue;
                    float a = bm.buffer[r * bm.pitch + c] / 255.0f;
                    float &d = out.v[(size_t)y * w + x];
                    d = d + a - d * a;  // overlapping glyphs add as coverage
                }
        }
    }
    ok = true;
error:
    if (buf) hb_buffer_destroy(buf);
    if (hbfont) hb_font_destroy(hbfont);  // releases the face it refers to
    else if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
    return ok;
}
