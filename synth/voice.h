// One sounding note: a subtractive/FM voice built from a patch, or a drum
// hit. A voice renders itself additively into a stereo block and knows from
// its own age when its gate closes, so block boundaries never change a sample.
#pragma once
#include <cstdint>

#include "drum.h"
#include "env.h"
#include "filter.h"
#include "osc.h"

constexpr int SYN_MAX_UNISON = 7;
// Where small speakers begin to play: a bass's overtones layer lies above it.
constexpr double SYN_OVERTONE_HZ = 150.0;

struct SynPatch {
    SynWave wave1;
    int unison;          // 1..7 copies of oscillator 1
    float detune_cents;  // spread between the outermost copies
    float width;         // 0 mono .. 1 copies panned hard left to right
    float level1;
    SynWave wave2;
    float semis2, cents2, level2;
    float sub_level;     // a sine under the note...
    int sub_octave;      // ...this many octaves from it: -1 an octave below, 0 on the fundamental
    float noise_level;
    // Phase modulation of the oscillators by a sine at fm_ratio x pitch.
    float fm_ratio, fm_index;
    SynAdsr fm_env;      // shapes the index
    int filter_mode;     // SynFilterMode
    float cutoff;        // Hz at middle C
    float resonance;     // q for the SVF (0.5..), 0..1 for the ladder
    float keytrack;      // 0 fixed cutoff .. 1 follows pitch
    float env_octaves;   // filter envelope depth
    SynAdsr filter_env;
    float lfo_hz, lfo_octaves;  // slow cutoff sweep
    float vel_octaves;   // velocity opens the filter
    SynAdsr amp_env;
    float gain;
    float vel_sens;      // 0 ignores velocity .. 1 follows it
    float glide;         // seconds to a new pitch (mono patches)
    float vibrato_hz, vibrato_cents, vibrato_delay;
    float pitch_env_semis, pitch_env_decay;
    float drive;         // 0 none; otherwise soft-clip pre-gain after the filter
    float low_cut;       // Hz of a two-pole high-pass after the drive (trims a fundamental, stops DC), 0 none
    float overtones;     // a hard-driven copy of the tone, high-passed at SYN_OVERTONE_HZ, added at this level
    bool mono;           // one voice; new notes glide and retrigger from the current level
};

// A default patch: one saw, open filter, short envelopes.
SynPatch syn_patch_default();

struct SynVoice {
    bool active;
    const SynPatch *patch;
    const SynDrum *drum;
    int64_t age;      // samples since the note began
    int64_t off_age;  // age at which the gate closes
    double pitch, target_pitch, glide_coef;
    float vel;
    double phase[SYN_MAX_UNISON], phase2, phase_sub, phase_mod, lfo_phase;
    double inc[SYN_MAX_UNISON], inc2, inc_sub, inc_mod;
    double ratio[SYN_MAX_UNISON];
    float pan_l[SYN_MAX_UNISON], pan_r[SYN_MAX_UNISON];
    const float *table1, *table2;
    SynEnv amp, fenv, menv;
    SynSvf svf[2];
    SynLadder ladder[2];
    SynSvf low[2];   // the patch's low cut
    SynSvf over[2];  // the overtone layer's high-pass
    float fm_depth, amp_gain;
    float cutoff_octaves;  // the track's cutoff automation, set before each block
    SynRng rng;
    // drum state
    double tone_phase, partial_phase;
    SynDecay pitch_env, tone_env, noise_env;
    SynSvf dsvf[2];
    const float *metal[6];  // tables of the metallic cluster, picked at the first sample
    float duration;  // the note's length in seconds (risen parts)
};

// Starts a note on a free voice. seed makes each voice's noise its own.
void syn_voice_start(SynVoice *v, const SynPatch *p, double pitch, float vel, int64_t length, uint32_t seed);
// A mono voice moves to a new note: re-attacks from where it is, gliding there
// if the previous note was still held.
void syn_voice_retarget(SynVoice *v, double pitch, float vel, int64_t length);
// Renders n frames, adding into l and r; clears v->active when it has faded.
void syn_voice_render(SynVoice *v, float *l, float *r, int n);
