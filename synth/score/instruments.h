// The band: every track of the piece, in the order the mixer sums them.
#pragma once
#include "score.h"

enum ScoreTrack {
    T_KICK, T_SNARE, T_CLAP, T_HAT, T_OPEN_HAT, T_CRASH, T_TOM, T_IMPACT, T_RISER, T_SWELL, T_RIM,
    T_BASS, T_REESE, T_PAD, T_DARK_PAD, T_AIR, T_PLUCK, T_BELL, T_EPIANO, T_BRASS, T_LEAD, T_FLUTE,
    T_SUPERSAW, T_CHIME, T_SHAKER, T_TRACK_COUNT
};

// Creates the tracks with their instruments and mix settings, without notes.
void score_instruments(SynSong *song);
