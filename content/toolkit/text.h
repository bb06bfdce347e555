// Text set with FreeType and laid out with HarfBuzz, from fonts that Debian
// packages. The result is a coverage field the pictures sample and derive
// their effects from (outline, glow, bevel through field_distance).
#pragma once
#include "canvas.h"

enum Font {
    FONT_DISPLAY,  // League Spartan Bold: titles and names
    FONT_SANS,     // Cantarell Regular: small lines
    FONT_SERIF,    // EB Garamond Italic: the odd flourish
};

// Sets utf8 at a size of px_em pixels to the em, with tracking extra pixels
// between letters, into a coverage field cropped to the ink plus pad pixels
// on every side. false (with one message line) when the font cannot be read.
// baseline, when given, receives the baseline's distance in pixels from the
// field's top edge.
bool text_mask(Font font, const char *utf8, float px_em, float tracking, int pad, Field &out,
               float *baseline = nullptr);
