// The piece, "Sorrelune": its sections, its tempo map and the routine that
// writes every track of it into a song for the renderer.
#pragma once
#include "../mixer.h"
#include "sections.h"

// The last note ends here; the reverb's tail runs to score_length.
extern const double score_fade_end;
extern const double score_length;

// Seconds of a beat in a section, and the time of a (fractional) bar in it.
// The bars fill the section up to its hold.
double score_beat(int section);
double score_bar_time(int section, double bar);
double score_section_end(int section);

void score_build(SynSong *song);
