// Effects: a tempo-synced ping-pong delay, a feedback-delay-network reverb,
// a compressor, and the master's soft clipper and true-peak look-ahead limiter.
#pragma once
#include <vector>

#include "filter.h"

// Ping-pong delay. A change of time crossfades from the old tap to the new
// one, so the echoes never jump.
struct SynDelay {
    std::vector<float> l, r;
    int pos;
    int time, old_time, fade;  // in samples; fade counts down a crossfade
    float feedback;
    SynOnePole damp_l, damp_r;
    SynOnePole low_l, low_r;  // keeps the echoes from piling up bass
};
void syn_delay_init(SynDelay *d, double max_seconds, float feedback, double damp_hz);
void syn_delay_time(SynDelay *d, double seconds);
// Processes n frames in place: in (mono sum of the send) -> wet stereo out.
void syn_delay_run(SynDelay *d, const float *in_l, const float *in_r, float *out_l, float *out_r, int n);

constexpr int SYN_REVERB_LINES = 8;
struct SynReverb {
    std::vector<float> line[SYN_REVERB_LINES];
    int len[SYN_REVERB_LINES], pos[SYN_REVERB_LINES];
    float gain[SYN_REVERB_LINES];
    SynOnePole damp[SYN_REVERB_LINES];
    std::vector<float> diff[4];  // input diffusers (allpasses)
    int diff_pos[4];
    std::vector<float> pre;  // pre-delay
    int pre_pos;
    SynOnePole low_l, low_r;
};
// size scales the line lengths (1 is a large hall), t60 in seconds.
void syn_reverb_init(SynReverb *rv, double size, double t60, double damp_hz, double predelay);
void syn_reverb_run(SynReverb *rv, const float *in_l, const float *in_r, float *out_l, float *out_r, int n);

// Stereo-linked feed-forward compressor.
struct SynCompressor {
    double env;
    double attack, release;  // one-pole coefficients
    double threshold_db, ratio, makeup_db;
    double gain;             // current gain, for the next control step
};
void syn_comp_init(SynCompressor *c, double threshold_db, double ratio, double attack_s, double release_s,
                   double makeup_db);
void syn_comp_run(SynCompressor *c, double *l, double *r, int n);

// Soft clipper on whole buffers: a sample up to `knee` (linear) passes as it
// is; above, it bends along a tanh towards `top`, which it never reaches.
// It rounds off the brief peaks of a dense passage (a kick on a bass note)
// that would otherwise pull the limiter's gain down for a tenth of a second.
void syn_clip(std::vector<float> &l, std::vector<float> &r, double knee, double top);
// Look-ahead limiter on whole buffers: the gain reaches each true peak's
// required level before the peak arrives (box-smoothed minimum), and
// recovers with an exponential release. Works in place on both channels.
void syn_limit(std::vector<float> &l, std::vector<float> &r, double ceiling_db, double lookahead_s,
               double release_s);
// Highest inter-sample peak of a channel, estimated at 4x oversampling.
double syn_true_peak(const std::vector<float> &x);
