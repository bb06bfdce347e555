// Drums as recipes, the way patches are: a drum is a tone (a sine whose pitch
// falls at the hit, with an optional second partial) and a noise (white noise
// and a metallic cluster through two filters), each with its own amplitude
// shape, then summed and, if asked, saturated. A new drum is a new recipe
// filled in from syn_drum_default(); the renderer needs no new case.
#pragma once
#include <cstdint>

#include "env.h"
#include "filter.h"

struct SynVoice;

// How a part's amplitude moves over the hit.
enum SynDrumShape {
    DRUM_DECAY,   // an exponential, lowered so that it reaches zero
    DRUM_CLICK,   // the plain exponential (a click too short to need lowering)
    DRUM_BURSTS,  // a clap: quick bursts of noise, then the decay
    DRUM_RISE,    // grows over the note's length as u^power (u from 0 to 1), faded out at its end
};

// How a pitch or a cutoff moves: e is the tone's pitch envelope (1 at the
// hit, falling), u the note's progress from 0 to 1.
enum SynDrumSweep {
    SWEEP_NONE,
    SWEEP_OCTAVES,       // pitch: hz x 2^(depth e)
    SWEEP_RATIO,         // pitch: hz x (1 + depth e)
    SWEEP_WITH_PITCH,    // cutoff: hz + depth e^2
    SWEEP_RISE_OCTAVES,  // cutoff: hz x 2^(depth u^2)
    SWEEP_RISE_LINEAR,   // cutoff: hz + depth u
};

struct SynDrumBursts {
    int count;
    double gap;         // seconds between their starts
    double length;      // seconds each lasts
    double decay;       // seconds per 1/e of each
    double tail_delay;  // the part's decay starts here
};

// One part's level and shape. The factors apply in this order, so that a
// recipe can place each where the sound needs it.
struct SynDrumAmp {
    int shape;       // SynDrumShape
    double decay;    // seconds per 1/e (DRUM_DECAY, DRUM_CLICK, and the tail of DRUM_BURSTS)
    float level;     // before the shape; 0 silences the part
    float gain;      // after the shape
    float drive;     // 0 none; otherwise the part alone soft-clipped at this pre-gain
    float mix;       // the part's share of the drum's sum
    SynDrumBursts bursts;
    int power;       // DRUM_RISE
    double fade;     // DRUM_RISE: seconds of fade-out at the note's end
};

struct SynDrumTone {
    double hz;                 // 0 plays the note's own pitch (toms)
    int sweep;                 // SWEEP_NONE, SWEEP_OCTAVES or SWEEP_RATIO
    double sweep_depth;
    double sweep_decay;        // seconds per 1/e of the pitch envelope
    double partial_ratio;      // a second sine at this multiple of the pitch...
    float partial_level;       // ...at this level (0: none)
    SynDrumAmp amp;
};

struct SynDrumFilter {
    int mode;      // FILTER_OFF (none), FILTER_LP, FILTER_BP or FILTER_HP
    double hz, q;
    int sweep;     // SWEEP_NONE, SWEEP_WITH_PITCH, SWEEP_RISE_OCTAVES or SWEEP_RISE_LINEAR
    double depth;
};

struct SynDrumNoise {
    float white;             // white noise in the source
    float metal;             // the metallic cluster (six squares at inharmonic ratios) in the source
    double metal_tune;       // multiplies the cluster's frequencies
    SynDrumFilter filter[2]; // run in order
    SynDrumAmp amp;
};

struct SynDrum {
    SynDrumTone tone;
    SynDrumNoise noise;
    bool noise_into_tone;  // the filtered noise joins the tone before the tone's shape: one decay for both
    float drive;           // 0 none; otherwise the sum soft-clipped at this pre-gain...
    float drive_gain;      // ...and then multiplied by this
    float gain;
};

// Both parts silent, every factor 1, no filters.
SynDrum syn_drum_default();

void syn_voice_start_drum(SynVoice *v, const SynDrum *d, double pitch, float vel, int64_t length, uint32_t seed);
void syn_drum_render(SynVoice *v, float *l, float *r, int n);
