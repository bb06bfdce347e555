// Instruments and their places in the mix.
#include "instruments.h"

#include <utility>

static SynTrack drum(const char *name, const SynDrum &d, float level_db, float pan, float reverb)
{
    SynTrack t;
    t.name = name;
    t.is_drum = true;
    t.patch = syn_patch_default();
    t.drum = d;
    t.level_db = level_db;
    t.pan = pan;
    t.reverb = reverb;
    t.delay = 0.0f;
    t.duck = 0.0f;
    t.polyphony = 12;
    return t;
}

static SynTrack synth(const char *name, const SynPatch &p, float level_db, float pan, float reverb, float delay,
                      float duck, int polyphony)
{
    SynTrack t;
    t.name = name;
    t.is_drum = false;
    t.patch = p;
    t.drum = syn_drum_default();
    t.level_db = level_db;
    t.pan = pan;
    t.reverb = reverb;
    t.delay = delay;
    t.duck = duck;
    t.polyphony = polyphony;
    return t;
}

// The kit. `tone` brightens a drum (0 dark .. 1 bright), `length` stretches
// its decay.

// A sine falling two and a half octaves onto 52 Hz (a body that small speakers
// still sketch), a band of noise for the click, saturated.
static SynDrum kick(float tone)
{
    SynDrum d = syn_drum_default();
    d.tone.hz = 52.0;
    d.tone.sweep = SWEEP_OCTAVES;
    d.tone.sweep_depth = 2.6;
    d.tone.sweep_decay = 0.028;
    d.tone.amp.decay = 0.12;
    d.tone.amp.level = 1.0f;
    d.noise.filter[0] = {FILTER_BP, 2500.0 + 4000.0 * tone, 0.7, SWEEP_NONE, 0.0};
    d.noise.amp.shape = DRUM_CLICK;
    d.noise.amp.decay = 0.0025;
    d.noise.amp.level = 1.0f;
    d.noise.amp.gain = 0.6f;
    d.noise.amp.mix = 0.4f + tone;
    d.drive = 1.6f;
    d.drive_gain = 0.8f;
    d.gain = 1.0f;
    return d;
}

// Two sines a little apart for the shell, a longer rattle of band-passed noise.
static SynDrum snare(float tone)
{
    SynDrum d = syn_drum_default();
    d.tone.hz = 185.0;
    d.tone.sweep = SWEEP_RATIO;
    d.tone.sweep_depth = 0.35;
    d.tone.sweep_decay = 0.012;
    d.tone.partial_ratio = 1.78;
    d.tone.partial_level = 0.5f;
    d.tone.amp.decay = 0.045;
    d.tone.amp.level = 1.0f;
    d.tone.amp.mix = 0.55f;
    d.noise.filter[0] = {FILTER_HP, 1400.0, 0.7, SWEEP_NONE, 0.0};
    d.noise.filter[1] = {FILTER_LP, 5000.0 + 5000.0 * tone, 0.7, SWEEP_NONE, 0.0};
    d.noise.amp.decay = 0.09;
    d.noise.amp.level = 0.6f + 0.4f * tone;
    d.gain = 0.7f;
    return d;
}

// Three quick bursts of noise around 1.1 kHz, then a short tail.
static SynDrum clap()
{
    SynDrum d = syn_drum_default();
    d.noise.filter[0] = {FILTER_BP, 1150.0, 1.3, SWEEP_NONE, 0.0};
    d.noise.filter[1] = {FILTER_HP, 600.0, 0.7, SWEEP_NONE, 0.0};
    d.noise.amp.shape = DRUM_BURSTS;
    d.noise.amp.bursts = {3, 0.0095, 0.03, 0.0035, 0.019};
    d.noise.amp.decay = 0.07;
    d.noise.amp.level = 1.6f;
    d.gain = 0.6f;
    return d;
}

// The metallic cluster with a little noise, band-passed high.
static SynDrum hat(double decay)
{
    SynDrum d = syn_drum_default();
    d.noise.metal = 1.0f;
    d.noise.white = 0.35f;
    d.noise.filter[0] = {FILTER_BP, 7100.0, 1.0, SWEEP_NONE, 0.0};
    d.noise.filter[1] = {FILTER_HP, 7500.0, 0.7, SWEEP_NONE, 0.0};
    d.noise.amp.decay = decay;
    d.noise.amp.level = 1.0f;
    d.noise.amp.gain = 1.5f;
    d.gain = 1.0f;
    return d;
}

// The cluster tuned up, with more noise and a long decay.
static SynDrum crash(float length)
{
    SynDrum d = syn_drum_default();
    d.noise.metal = 1.0f;
    d.noise.metal_tune = 1.87;
    d.noise.white = 0.8f;
    d.noise.filter[0] = {FILTER_HP, 3800.0, 0.7, SWEEP_NONE, 0.0};
    d.noise.filter[1] = {FILTER_LP, 11500.0, 0.6, SWEEP_NONE, 0.0};
    d.noise.amp.decay = 0.55 * length;
    d.noise.amp.level = 1.0f;
    d.noise.amp.gain = 1.5f;
    d.gain = 0.6f;
    return d;
}

// A high sine and a narrow band of noise, one short decay for both.
static SynDrum rim()
{
    SynDrum d = syn_drum_default();
    d.tone.hz = 1700.0;
    d.tone.amp.decay = 0.012;
    d.tone.amp.level = 0.6f;
    d.noise.filter[0] = {FILTER_BP, 2200.0, 2.0, SWEEP_NONE, 0.0};
    d.noise.amp.level = 1.0f;
    d.noise_into_tone = true;
    d.gain = 0.5f;
    return d;
}

// A shaker for the calm sections: white noise high above the band, brief.
static SynDrum shaker()
{
    SynDrum d = syn_drum_default();
    d.noise.filter[0] = {FILTER_HP, 7000.0, 0.7, SWEEP_NONE, 0.0};
    d.noise.filter[1] = {FILTER_BP, 10500.0, 0.6, SWEEP_NONE, 0.0};
    d.noise.amp.decay = 0.035;
    d.noise.amp.level = 1.0f;
    d.noise.amp.gain = 1.4f;
    d.gain = 0.8f;
    return d;
}

// A sine on the note's pitch, bending down onto it, with a soft click.
static SynDrum tom()
{
    SynDrum d = syn_drum_default();
    d.tone.sweep = SWEEP_RATIO;
    d.tone.sweep_depth = 0.6;
    d.tone.sweep_decay = 0.05;
    d.tone.amp.decay = 0.17;
    d.tone.amp.level = 1.0f;
    d.noise.filter[0] = {FILTER_LP, 3000.0, 0.7, SWEEP_NONE, 0.0};
    d.noise.amp.shape = DRUM_CLICK;
    d.noise.amp.decay = 0.004;
    d.noise.amp.level = 1.0f;
    d.noise.amp.mix = 0.3f;
    d.drive = 1.3f;
    d.gain = 0.8f;
    return d;
}

// A deep, slowly falling boom and a rumble whose low-pass closes with it
// (high-passed, so that the rumble spends nothing under the boom).
static SynDrum impact()
{
    SynDrum d = syn_drum_default();
    d.tone.hz = 48.0;
    d.tone.sweep = SWEEP_OCTAVES;
    d.tone.sweep_depth = 1.5;
    d.tone.sweep_decay = 0.22;
    d.tone.amp.decay = 0.7;
    d.tone.amp.level = 1.4f;
    d.tone.amp.drive = 1.0f;
    d.noise.filter[0] = {FILTER_LP, 150.0, 0.8, SWEEP_WITH_PITCH, 9000.0};
    d.noise.filter[1] = {FILTER_HP, 45.0, 0.7, SWEEP_NONE, 0.0};
    d.noise.amp.decay = 0.35;
    d.noise.amp.level = 0.8f;
    d.gain = 0.9f;
    return d;
}

// Noise through a resonant band rising five octaves over the note.
static SynDrum riser()
{
    SynDrum d = syn_drum_default();
    d.noise.filter[0] = {FILTER_BP, 300.0, 3.0, SWEEP_RISE_OCTAVES, 5.0};
    d.noise.amp.shape = DRUM_RISE;
    d.noise.amp.power = 2;
    d.noise.amp.fade = 0.012;
    d.noise.amp.level = 1.0f;
    d.noise.amp.gain = 2.0f;
    d.gain = 0.5f;
    return d;
}

// Noise and the cluster through a rising high-pass, growing over the note.
static SynDrum swell()
{
    SynDrum d = syn_drum_default();
    d.noise.white = 0.6f;
    d.noise.metal = 0.8f;
    d.noise.metal_tune = 1.9;
    d.noise.filter[0] = {FILTER_HP, 2500.0, 0.7, SWEEP_RISE_LINEAR, 6000.0};
    d.noise.amp.shape = DRUM_RISE;
    d.noise.amp.power = 3;
    d.noise.amp.fade = 0.012;
    d.noise.amp.level = 1.0f;
    d.noise.amp.gain = 1.2f;
    d.gain = 0.5f;
    return d;
}

// Round bass: saw and a sine on its fundamental through the ladder, a plucked
// filter envelope, driven for harmonics that small speakers can play.
static SynPatch bass()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SAW;
    p.level1 = 0.55f;
    p.sub_level = 0.45f;
    p.sub_octave = 0;
    p.filter_mode = FILTER_LADDER;
    p.cutoff = 260.0f;
    p.resonance = 0.35f;
    p.keytrack = 0.5f;
    p.env_octaves = 2.4f;
    p.filter_env = {0.002f, 0.2f, 0.15f, 0.1f};
    p.amp_env = {0.003f, 0.3f, 0.85f, 0.06f};
    p.drive = 1.5f;
    p.low_cut = 25.0f;  // the ladder's skew leaves an offset under each note
    p.overtones = 0.4f;
    p.gain = 0.7f;
    p.vel_sens = 0.4f;
    return p;
}

// Heavy detuned bass for the monster and the chase. Its roots go down to D1,
// so its fundamental is trimmed and the drive carries it as harmonics.
static SynPatch reese()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SAW;
    p.unison = 3;
    p.detune_cents = 24.0f;
    p.width = 0.75f;
    p.level1 = 0.7f;
    p.sub_level = 0.15f;
    p.sub_octave = 0;
    p.low_cut = 65.0f;
    p.filter_mode = FILTER_LADDER;
    p.cutoff = 700.0f;
    p.resonance = 0.3f;
    p.keytrack = 0.4f;
    p.env_octaves = 1.6f;
    p.filter_env = {0.004f, 0.35f, 0.25f, 0.1f};
    p.lfo_hz = 0.21f;
    p.lfo_octaves = 0.45f;
    p.amp_env = {0.004f, 0.5f, 0.9f, 0.07f};
    p.drive = 2.0f;
    p.overtones = 0.4f;
    p.gain = 0.6f;
    p.vel_sens = 0.3f;
    return p;
}

// Wide supersaw pad with a slow filter breath.
static SynPatch pad()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SAW;
    p.unison = 7;
    p.detune_cents = 30.0f;
    p.width = 0.95f;
    p.level1 = 0.55f;
    p.wave2 = WAVE_TRIANGLE;
    p.semis2 = 12.0f;
    p.level2 = 0.12f;
    p.filter_mode = FILTER_LP;
    p.cutoff = 1500.0f;
    p.resonance = 0.8f;
    p.keytrack = 0.3f;
    p.env_octaves = 0.8f;
    p.filter_env = {1.2f, 2.0f, 0.45f, 2.0f};
    p.lfo_hz = 0.11f;
    p.lfo_octaves = 0.35f;
    p.amp_env = {0.9f, 1.0f, 0.85f, 1.8f};
    p.gain = 0.2f;
    p.vel_sens = 0.3f;
    return p;
}

// The monster's pad: darker, square an octave below, through the ladder.
static SynPatch dark_pad()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SAW;
    p.unison = 5;
    p.detune_cents = 20.0f;
    p.width = 0.8f;
    p.level1 = 0.6f;
    p.wave2 = WAVE_SQUARE;
    p.semis2 = -12.0f;
    p.level2 = 0.06f;
    p.filter_mode = FILTER_LADDER;
    p.cutoff = 900.0f;
    p.resonance = 0.4f;
    p.keytrack = 0.2f;
    p.env_octaves = 0.7f;
    p.filter_env = {1.5f, 2.0f, 0.5f, 2.0f};
    p.lfo_hz = 0.07f;
    p.lfo_octaves = 0.6f;
    p.amp_env = {1.2f, 1.0f, 0.9f, 2.2f};
    p.gain = 0.22f;
    p.vel_sens = 0.3f;
    return p;
}

// Airy triangles, very wide: the dreamy layer.
static SynPatch air()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_TRIANGLE;
    p.unison = 5;
    p.detune_cents = 14.0f;
    p.width = 1.0f;
    p.level1 = 0.8f;
    p.wave2 = WAVE_SINE;
    p.semis2 = 12.0f;
    p.level2 = 0.25f;
    p.noise_level = 0.015f;
    p.filter_mode = FILTER_LP;
    p.cutoff = 3500.0f;
    p.resonance = 0.7f;
    p.amp_env = {2.0f, 1.0f, 0.9f, 3.0f};
    p.gain = 0.22f;
    p.vel_sens = 0.2f;
    return p;
}

// Trance pluck for arpeggios.
static SynPatch pluck()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SAW;
    p.unison = 3;
    p.detune_cents = 14.0f;
    p.width = 1.0f;
    p.level1 = 0.7f;
    p.wave2 = WAVE_SQUARE;
    p.cents2 = 7.0f;
    p.level2 = 0.3f;
    p.filter_mode = FILTER_LP;
    p.cutoff = 420.0f;
    p.resonance = 1.6f;
    p.keytrack = 0.5f;
    p.env_octaves = 3.6f;
    p.filter_env = {0.001f, 0.2f, 0.0f, 0.2f};
    p.amp_env = {0.002f, 0.35f, 0.0f, 0.15f};
    p.gain = 0.3f;
    p.vel_sens = 0.5f;
    return p;
}

// FM bell: a sine modulated at 3.5 times its pitch, the index fading.
static SynPatch bell()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SINE;
    p.unison = 2;
    p.detune_cents = 7.0f;
    p.width = 0.8f;
    p.level1 = 1.0f;
    p.fm_ratio = 3.5f;
    p.fm_index = 2.0f;
    p.fm_env = {0.001f, 1.4f, 0.12f, 1.0f};
    p.wave2 = WAVE_SINE;
    p.semis2 = 24.0f;
    p.cents2 = 4.0f;
    p.level2 = 0.08f;
    p.amp_env = {0.002f, 2.6f, 0.0f, 1.6f};
    p.gain = 0.3f;
    p.vel_sens = 0.6f;
    return p;
}

// Electric piano: a 1:1 FM tine, bright at the strike.
static SynPatch epiano()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SINE;
    p.unison = 2;
    p.detune_cents = 5.0f;
    p.width = 0.6f;
    p.level1 = 1.0f;
    p.fm_ratio = 1.0f;
    p.fm_index = 1.5f;
    p.fm_env = {0.001f, 0.8f, 0.2f, 0.4f};
    p.wave2 = WAVE_SINE;
    p.semis2 = 24.0f;
    p.level2 = 0.06f;
    p.amp_env = {0.002f, 3.0f, 0.0f, 0.35f};
    p.low_cut = 25.0f;  // a 1:1 pair's difference tone sits at 0 Hz
    p.gain = 0.36f;
    p.vel_sens = 0.8f;
    return p;
}

// Brass stab: saws opening with the filter envelope, a little drive.
static SynPatch brass()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SAW;
    p.unison = 3;
    p.detune_cents = 12.0f;
    p.width = 0.85f;
    p.level1 = 0.7f;
    p.wave2 = WAVE_SAW;
    p.semis2 = -12.0f;
    p.level2 = 0.3f;
    p.filter_mode = FILTER_LP;
    p.cutoff = 500.0f;
    p.resonance = 1.0f;
    p.keytrack = 0.4f;
    p.env_octaves = 2.6f;
    p.filter_env = {0.04f, 0.35f, 0.35f, 0.25f};
    p.amp_env = {0.015f, 0.3f, 0.75f, 0.25f};
    p.drive = 1.4f;
    p.gain = 0.28f;
    p.vel_sens = 0.6f;
    return p;
}

// Mono saw lead with glide and delayed vibrato.
static SynPatch lead()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SAW;
    p.level1 = 0.6f;
    p.wave2 = WAVE_SAW;
    p.cents2 = 9.0f;
    p.level2 = 0.45f;
    p.sub_level = 0.15f;
    p.filter_mode = FILTER_LP;
    p.cutoff = 1300.0f;
    p.resonance = 1.2f;
    p.keytrack = 0.6f;
    p.env_octaves = 1.5f;
    p.filter_env = {0.005f, 0.4f, 0.4f, 0.3f};
    p.amp_env = {0.008f, 0.3f, 0.8f, 0.22f};
    p.glide = 0.05f;
    p.vibrato_hz = 5.2f;
    p.vibrato_cents = 18.0f;
    p.vibrato_delay = 0.3f;
    p.mono = true;
    p.gain = 0.3f;
    p.vel_sens = 0.4f;
    return p;
}

// Soft, breathy lead (a flute of sorts).
static SynPatch flute()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_TRIANGLE;
    p.level1 = 0.9f;
    p.wave2 = WAVE_SINE;
    p.semis2 = 12.0f;
    p.level2 = 0.18f;
    p.noise_level = 0.035f;
    p.filter_mode = FILTER_LP;
    p.cutoff = 2600.0f;
    p.resonance = 0.7f;
    p.keytrack = 0.5f;
    p.amp_env = {0.06f, 0.2f, 0.9f, 0.35f};
    p.glide = 0.06f;
    p.vibrato_hz = 4.8f;
    p.vibrato_cents = 16.0f;
    p.vibrato_delay = 0.25f;
    p.mono = true;
    p.gain = 0.4f;
    p.vel_sens = 0.4f;
    return p;
}

// Seven-saw lead for the climax.
static SynPatch supersaw()
{
    SynPatch p = syn_patch_default();
    p.wave1 = WAVE_SAW;
    p.unison = 7;
    p.detune_cents = 34.0f;
    p.width = 1.0f;
    p.level1 = 0.65f;
    p.wave2 = WAVE_SAW;
    p.semis2 = 12.0f;
    p.level2 = 0.2f;
    p.filter_mode = FILTER_LP;
    p.cutoff = 3200.0f;
    p.resonance = 0.8f;
    p.keytrack = 0.3f;
    p.env_octaves = 1.0f;
    p.filter_env = {0.01f, 0.5f, 0.6f, 0.3f};
    p.amp_env = {0.01f, 0.2f, 0.9f, 0.3f};
    p.vibrato_hz = 5.5f;
    p.vibrato_cents = 12.0f;
    p.vibrato_delay = 0.4f;
    p.gain = 0.2f;
    p.vel_sens = 0.3f;
    return p;
}

void score_instruments(SynSong *song)
{
    std::vector<SynTrack> &t = song->tracks;
    t.assign(T_TRACK_COUNT, SynTrack());
    t[T_KICK] = drum("kick", kick(0.4f), -10.0f, 0.0f, 0.02f);
    t[T_SNARE] = drum("snare", snare(0.6f), -7.0f, 0.0f, 0.18f);
    t[T_CLAP] = drum("clap", clap(), -6.0f, 0.05f, 0.22f);
    t[T_HAT] = drum("hat", hat(0.018), -3.0f, 0.45f, 0.05f);
    t[T_OPEN_HAT] = drum("openhat", hat(0.16), -6.0f, -0.5f, 0.08f);
    t[T_CRASH] = drum("crash", crash(1.6f), -12.0f, 0.0f, 0.25f);
    t[T_TOM] = drum("tom", tom(), -8.0f, 0.0f, 0.2f);
    t[T_IMPACT] = drum("impact", impact(), -5.0f, 0.0f, 0.35f);
    t[T_RISER] = drum("riser", riser(), -14.0f, 0.0f, 0.3f);
    t[T_SWELL] = drum("swell", swell(), -16.0f, 0.0f, 0.3f);
    t[T_RIM] = drum("rim", rim(), -14.0f, -0.15f, 0.15f);
    t[T_BASS] = synth("bass", bass(), -6.0f, 0.0f, 0.0f, 0.0f, 0.6f, 6);
    t[T_REESE] = synth("reese", reese(), -8.0f, 0.0f, 0.02f, 0.0f, 0.5f, 6);
    t[T_PAD] = synth("pad", pad(), -4.0f, 0.0f, 0.3f, 0.0f, 0.45f, 24);
    t[T_DARK_PAD] = synth("darkpad", dark_pad(), -8.0f, 0.0f, 0.3f, 0.0f, 0.3f, 24);
    t[T_AIR] = synth("air", air(), -10.0f, 0.0f, 0.45f, 0.1f, 0.0f, 24);
    t[T_PLUCK] = synth("pluck", pluck(), -5.0f, 0.1f, 0.2f, 0.38f, 0.35f, 16);
    t[T_BELL] = synth("bell", bell(), -9.0f, -0.15f, 0.35f, 0.35f, 0.0f, 16);
    t[T_EPIANO] = synth("epiano", epiano(), -7.0f, 0.05f, 0.2f, 0.12f, 0.2f, 24);
    t[T_BRASS] = synth("brass", brass(), -11.0f, -0.1f, 0.2f, 0.1f, 0.25f, 40);
    t[T_LEAD] = synth("lead", lead(), -6.0f, 0.0f, 0.18f, 0.22f, 0.0f, 1);
    t[T_FLUTE] = synth("flute", flute(), -11.0f, 0.0f, 0.3f, 0.25f, 0.0f, 1);
    t[T_SUPERSAW] = synth("supersaw", supersaw(), -4.0f, 0.0f, 0.22f, 0.15f, 0.25f, 24);
    // The bell struck as a chord on a downbeat; a track of its own, since a
    // voice's noise and phases are seeded by its note's place in its track.
    t[T_CHIME] = synth("chime", bell(), -7.0f, 0.0f, 0.4f, 0.2f, 0.0f, 8);
    t[T_SHAKER] = drum("shaker", shaker(), -10.0f, 0.4f, 0.35f);
    // Wider pads, arpeggios and stabs; the bass, the kick and the leads stay
    // in the middle, and under 150 Hz every track is mono.
    for (auto [track, width] : {std::pair<int, float>{T_PAD, 1.3f}, {T_DARK_PAD, 1.7f}, {T_PLUCK, 1.5f}, {T_REESE, 1.0f},
                                {T_BELL, 1.2f}, {T_BRASS, 1.6f}, {T_SUPERSAW, 1.2f}, {T_EPIANO, 1.2f}})
        t[track].width = width;
}
