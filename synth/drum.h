// The drum voice's renderer (started by syn_voice_start_drum, run through
// syn_voice_render).
#pragma once
#include "voice.h"

void syn_drum_render(SynVoice *v, float *l, float *r, int n);
