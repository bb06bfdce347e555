// The drum voice: plays any recipe of drum.h with oscillator tables, noise,
// state-variable filters, decays and the soft clip.
#include <cstring>

#include "drum.h"
#include "voice.h"

// Renders one drum hit, sample by sample, from a recipe that the voice holds by pointer, so the
// recipe must outlive the voice. Starting clears the voice and prepares its envelopes and unswept
// filters; rendering then forms the tone and noise sources, passes them through their amplitude
// shapes and adds the result to the caller's buffers. Phases, envelopes, filter memory and age
// stay in the voice, so a hit can span several buffers.
static const double METAL_HZ[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};

static SynDrumAmp amp_default()
{
    SynDrumAmp a;
    std::memset(&a, 0, sizeof a);
    a.shape = DRUM_DECAY;
    a.decay = 0.1;
    a.gain = 1.0f;
    a.mix = 1.0f;
    return a;
}

SynDrum syn_drum_default()
{
    SynDrum d;
    std::memset(&d, 0, sizeof d);
    d.tone.amp = amp_default();
    d.tone.sweep_decay = 0.05;
    d.noise.white = 1.0f;
    d.noise.metal_tune = 1.0;
    d.noise.amp = amp_default();
    d.drive_gain = 1.0f;
    d.gain = 1.0f;
    return d;
}

void syn_voice_start_drum(SynVoice *v, const SynDrum *d, double pitch, float vel, int64_t length, uint32_t seed)
{
    // Clearing also zeroes age and the phases and nulls the metal tables, which metal() takes as
    // not yet looked up.
    std::memset(v, 0, sizeof *v);
    v->active = true;
    v->drum = d;
    v->pitch = pitch;
    v->vel = vel;
    v->off_age = length;
    v->duration = (float)length / SYN_RATE;
    syn_rng_seed(&v->rng, seed);
    v->amp_gain = d->gain * vel;
    syn_decay_init(&v->pitch_env, d->tone.sweep_decay);
    syn_decay_init(&v->tone_env, d->tone.amp.decay);
    syn_decay_init(&v->noise_env, d->noise.amp.decay);
    for (int k = 0; k < 2; k++) {
        const SynDrumFilter *f = &d->noise.filter[k];
        // An unswept filter gets its coefficients only here; a swept one gets them at age 0, when
        // the renderer calls sweep_filters before the first sample.
        if (f->mode != FILTER_OFF && f->sweep == SWEEP_NONE) syn_svf_set(&v->dsvf[k], f->hz, f->q);
    }
}

// The metallic cluster of six band-limited squares at inharmonic ratios.
static float metal(SynVoice *v, double tune)
{
    if (!v->metal[0])
        for (int k = 0; k < 6; k++) v->metal[k] = syn_table(WAVE_SQUARE, METAL_HZ[k] * tune);
    float s = 0.0f;
    // Phases come from the age, not a running sum, which works because these frequencies stay
    // fixed during a hit; no rounding drift builds up.
    for (int k = 0; k < 6; k++)
        s += syn_table_read(v->metal[k], syn_phase_wrap(v->age * (METAL_HZ[k] * tune) / SYN_RATE));
    return s * (1.0f / 6.0f);
}

// Swept cutoffs move at control rate.
static void sweep_filters(SynVoice *v, double u)
{
    for (int k = 0; k < 2; k++) {
        const SynDrumFilter *f = &v->drum->noise.filter[k];
        if (f->mode == FILTER_OFF || f->sweep == SWEEP_NONE) continue;
        double e = v->pitch_env.level, hz = f->hz;
        if (f->sweep == SWEEP_WITH_PITCH) hz = f->hz + f->depth * e * e;
        else if (f->sweep == SWEEP_RISE_OCTAVES) hz = f->hz * syn_exp2(f->depth * u * u);
        else if (f->sweep == SWEEP_RISE_LINEAR) hz = f->hz + f->depth * u;
        syn_svf_set(&v->dsvf[k], hz, f->q);
        syn_svf_flush(&v->dsvf[k]);
    }
}

// The tone's sines at their current pitch, before any level.
static float tone_source(SynVoice *v, const SynDrumTone *t, const float *sine)
{
    double hz = t->hz > 0.0 ? t->hz : syn_note_hz(v->pitch);
    if (t->sweep == SWEEP_OCTAVES) hz = hz * syn_exp2(t->sweep_depth * v->pitch_env.level);
    else if (t->sweep == SWEEP_RATIO) hz = hz * (1.0 + t->sweep_depth * v->pitch_env.level);
    // The phase is accumulated because hz can change per sample; computing it from age would make
    // it jump with each change.
    v->tone_phase = syn_phase_wrap(v->tone_phase + hz / SYN_RATE);
    float s = syn_table_read(sine, v->tone_phase);
    if (t->partial_level != 0.0f) {
        // The partial needs its own phase: multiplying the wrapped tone phase by a fractional
        // ratio would jump at each wrap.
        v->partial_phase = syn_phase_wrap(v->partial_phase + t->partial_ratio * hz / SYN_RATE);
        s = s + t->partial_level * syn_table_read(sine, v->partial_phase);
    }
    return s;
}

// The noise's source through its filters, before any level. A silent source
// is left out rather than added as zero, so that it changes no bit.
static float noise_source(SynVoice *v, const SynDrumNoise *z)
{
    float x = 0.0f;
    bool any = false;
    if (z->metal != 0.0f) {
        x = z->metal * metal(v, z->metal_tune);
        any = true;
    }
    if (z->white != 0.0f) {
        float w = z->white * syn_rng_bipolar(&v->rng);
        x = any ? x + w : w;
    }
    for (int k = 0; k < 2; k++)
        if (z->filter[k].mode != FILTER_OFF) x = syn_svf_mode(&v->dsvf[k], x, z->filter[k].mode);
    return x;
}

// The shape's value at time t; steps the decay.
static float shape(SynVoice *v, const SynDrumAmp *a, SynDecay *e, double t)
{
    switch (a->shape) {
    case DRUM_CLICK: {
        float s = (float)e->level;
        syn_decay_next(e);
        return s;
    }
    case DRUM_BURSTS: {
        double burst = 0.0;
        // Overlapping bursts add. With gap 0.01 and length 0.008, t = 0.012 falls only in the
        // second burst, 0.002 into it.
        for (int b = 0; b < a->bursts.count; b++) {
            double tb = t - a->bursts.gap * b;
            if (tb >= 0.0 && tb < a->bursts.length) burst += syn_exp(-tb / a->bursts.decay);
        }
        // The tail's envelope is not stepped before tail_delay, so the tail begins undecayed
        // however long the bursts last.
        double tt = t - a->bursts.tail_delay;
        double env = burst + (tt > 0.0 ? syn_decay_to_zero(e) : 0.0);
        if (tt > 0.0) syn_decay_next(e);
        return (float)env;
    }
    case DRUM_RISE: {
        double u = t / v->duration, s = u;
        for (int k = 1; k < a->power; k++) s *= u;
        // With fade 0.05 and 0.02 seconds left the factor is 0.4. The sample that reaches the end
        // is still rendered, hence the clamp at zero.
        double end = (v->duration - t) / a->fade;
        if (end < 1.0) s *= end > 0.0 ? end : 0.0;
        return (float)s;
    }
    default: {
        float s = syn_decay_to_zero(e);
        syn_decay_next(e);
        return s;
    }
    }
}

// A part after its level: shape, gain, its own drive, its share of the sum.
static float part(SynVoice *v, const SynDrumAmp *a, SynDecay *e, float x, double t)
{
    float y = x * shape(v, a, e, t);
    y = y * a->gain;
    // Clipping follows the shape, so saturation eases as the hit dies away; mix comes last and
    // scales loudness without changing the distortion.
    if (a->drive > 0.0f) y = syn_soft_clip(a->drive * y);
    return y * a->mix;
}

static bool part_done(const SynVoice *v, const SynDrumAmp *a, const SynDecay *e, double t)
{
    // A rise never steps its envelope, so only the clock can end it.
    return a->shape == DRUM_RISE ? t >= v->duration : syn_decay_done(e);
}

void syn_drum_render(SynVoice *v, float *l, float *r, int n)
{
    const SynDrum *d = v->drum;
    const SynDrumAmp *ta = &d->tone.amp, *na = &d->noise.amp;
    const float *sine = syn_table(WAVE_SINE, 100.0);
    bool tone_on = ta->level != 0.0f, noise_on = na->level != 0.0f;
    for (int i = 0; i < n; i++) {
        double t = (double)v->age / SYN_RATE;
        // A linear ramp over the first millisecond softens the onset: the first sample is silent,
        // and 0.25 ms gives 0.25.
        float attack = t < 0.001 ? (float)(t / 0.001) : 1.0f;
        if (v->age % SYN_CONTROL == 0) sweep_filters(v, t / v->duration);
        float tone = tone_on ? tone_source(v, &d->tone, sine) * ta->level : 0.0f;
        float noise = noise_on ? noise_source(v, &d->noise) * na->level : 0.0f;
        float y;
        // The noise keeps its own level here, but its shape, gain, drive and mix go unused;
        // noise_env never moves, so the end test below leaves it out.
        if (d->noise_into_tone) {
            y = part(v, ta, &v->tone_env, tone + noise, t);
        } else if (tone_on && noise_on) {
            float a = part(v, ta, &v->tone_env, tone, t);
            y = a + part(v, na, &v->noise_env, noise, t);
        } else if (tone_on) {
            y = part(v, ta, &v->tone_env, tone, t);
        } else {
            y = part(v, na, &v->noise_env, noise, t);
        }
        if (d->drive > 0.0f) y = syn_soft_clip(d->drive * y) * d->drive_gain;
        syn_decay_next(&v->pitch_env);
        float out = y * attack * v->amp_gain;
        l[i] += out;
        r[i] += out;
        // Tested after the parts have stepped their envelopes. The current sample is already in
        // the buffers when the voice ends, and the rest of them is left untouched.
        bool done = (!tone_on || part_done(v, ta, &v->tone_env, t)) &&
                    (!noise_on || d->noise_into_tone || part_done(v, na, &v->noise_env, t));
        v->age++;
        if (done) {
            v->active = false;
            return;
        }
    }
}
