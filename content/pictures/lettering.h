// Lettering for the pictures: a line of text set once with the toolkit, kept
// as a distance field, and placed in a picture's shape frame. Every effect
// (fill, outline, bevel, shadow, glow) is drawn from the distance, so all the
// titles of the production share one look.
#pragma once
#include "canvas.h"
#include "text.h"

struct Lettering {
    Field dist;         // signed distance in field pixels, negative inside
    float cx, cy;       // the ink box's centre in the shape frame
    float unit;         // frame units per field pixel
};

// Sets text so that its ink box fits within box_w by box_h frame units,
// centred on (cx, cy). false (one message line) when the font fails.
bool lettering_make(Lettering &l, Font font, const char *text, float box_w, float box_h, float cx, float cy,
                    float tracking_em = 0.0f);

// Sets text at a size of em frame units to the em, centred across on cx,
// its baseline at baseline_y: lines set this way match in size whatever
// their letters.
bool lettering_make_em(Lettering &l, Font font, const char *text, float em, float cx, float baseline_y,
                       float tracking_em = 0.0f);

// Distance in frame units from (x, y) to the letters' outline, negative inside.
float lettering_distance(const Lettering &l, float x, float y);

// The production's letter look: a warm cream-to-amber fill, a bevel lit from
// the upper left, a dark ink outline; colour and coverage at (x, y).
Rgba lettering_look(const Lettering &l, float x, float y, float pixel, float outline);
// A soft shadow the letters cast down and to the right: 0..1.
float lettering_shadow(const Lettering &l, float x, float y, float offset, float soft);
