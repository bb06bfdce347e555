// A tiny 5 x 7 bitmap font for the contact sheet's labels.
#pragma once
#include <cstdint>

enum { LABEL_GLYPH_W = 6, LABEL_GLYPH_H = 10 };  // cell size: descenders and spacing included

// Draws text into 8-bit RGB rows (top first) at (x, y), each font pixel a
// scale x scale block; clipped to the picture. Characters without a glyph
// show as a hollow box.
void drawLabel(uint8_t *rgb, int width, int height, int x, int y, const char *text, int scale,
               const uint8_t colour[3]);
