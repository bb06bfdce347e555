// The balloon as the flat pictures paint it (the still, the closing picture,
// the girl's background): a lathed envelope of amber, rust and cream gores
// with its load tapes, a wicker basket on ropes, and the burner's glow. The
// same look as the balloon mesh's skin.
#pragma once
#include "canvas.h"

// Paints the balloon centred at (cx, cy) with envelope radius R (frame
// units) over under; returns the colour and how much the balloon covers.
Rgba balloon_paint(float x, float y, float cx, float cy, float R, float pixel, float burner);
