// The song as the renderer sees it (tracks of notes with their instrument,
// mix settings and automation), the parallel renderer and the master bus.
#pragma once
#include <string>
#include <vector>

#include "voice.h"

// Under this the stereo image is folded to mono where a width is set: the
// low end sits in the middle, the same on every speaker.
constexpr double SYN_MONO_BELOW_HZ = 150.0;

// Piecewise-linear automation over seconds; flat before the first and after
// the last point. An empty curve has the caller's default.
struct SynCurve {
    std::vector<double> t;
    std::vector<float> v;
};
void syn_curve_add(SynCurve *c, double t, float v);
float syn_curve_at(const SynCurve *c, double t, float dflt);

struct SynNote {
    double time, length;  // seconds
    float pitch;          // MIDI note number
    float vel;            // 0..1
};

struct SynTrack {
    std::string name;
    bool is_drum;
    SynPatch patch;
    SynDrum drum;
    std::vector<SynNote> notes;  // sorted by time before rendering
    float level_db;
    float pan;           // -1 left .. 1 right
    float reverb, delay; // send levels
    float duck;          // depth of the kick's sidechain dip, 0..1
    float width = 0.0f;  // its side (L - R) above SYN_MONO_BELOW_HZ times this; below, mono. 0 leaves it as it is
    SynCurve level;      // dB added to level_db
    SynCurve cutoff;     // octaves added to the patch's cutoff
    SynCurve sends;      // multiplies both sends
    int polyphony;
};

struct SynSong {
    std::vector<SynTrack> tracks;
    double length;                   // seconds of audio
    std::vector<double> kick_times;  // the sidechain's triggers
    SynCurve delay_time;             // seconds; changes are crossfaded
    SynCurve source_db;              // fader on every track before the buses; their tails ring on
    float fx_width = 0.0f;           // the delay's and the reverb's returns, as a track's width
    double reverb_size, reverb_t60, reverb_damp;
};

struct SynMix {
    std::vector<float> l, r;
    long first_frame;  // frame of the song where l[0] is
};

struct SynRenderOptions {
    double from, to;  // seconds of the song; to <= 0 renders to its end
    int threads;
    bool progress;
};

// Renders the tracks in parallel, chunk by chunk, and sums them in track
// order, so the result is the same for any number of threads.
void syn_render(SynSong *song, const SynRenderOptions *opt, SynMix *out);

// The master's soft clipper starts to bend the peaks this far under the ceiling.
constexpr double SYN_CLIP_KNEE_DB = 1.5;

struct SynMasterReport {
    double gain_db;      // applied to reach the target
    double loudness;     // LUFS after the master bus
    double true_peak_db;
};
// Writes into `out` the mix brought to target_lufs with its true peak
// limited to ceiling_db (`in` is left as it was, for another try), and
// returns what it measured.
SynMasterReport syn_master(const SynMix *in, SynMix *out, double target_lufs, double ceiling_db);
// The same with a fixed gain instead of a loudness target.
SynMasterReport syn_master_fixed(const SynMix *in, SynMix *out, double gain_db, double ceiling_db);
