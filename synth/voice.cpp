// Voice rendering: the patch voice (unison oscillators, phase modulation,
// sub, noise, filter, drive, low cut, overtones, amplitude); drum hits are in drum.cpp.
#include "voice.h"

#include "drum.h"

#include <cmath>
#include <cstring>

// Turns a patch and a note into sound, adding it sample by sample into a stereo block. Starting a
// voice clears it and fixes what stays constant for the note: unison ratios, pans, gain and
// envelopes; retargeting moves a sounding voice to another note. Rendering then runs on the
// voice's own age: at each multiple of SYN_CONTROL the control step refreshes pitch, increments,
// tables and cutoff, which the sample loop reads until the next. Phases, filters and envelopes
// live in the voice, so a note carries on across blocks.
SynPatch syn_patch_default()
{
    SynPatch p;
    // Zero switches a feature off: second oscillator, sub, noise, glide, vibrato, drive, low cut
    // and overtones are each skipped at 0.
    std::memset(&p, 0, sizeof p);
    p.wave1 = WAVE_SAW;
    p.unison = 1;
    p.level1 = 1.0f;
    p.wave2 = WAVE_SAW;
    p.sub_octave = -1;
    p.fm_ratio = 1.0f;
    p.fm_env = {0.002f, 0.3f, 1.0f, 0.2f};
    p.filter_mode = FILTER_OFF;
    p.cutoff = 20000.0f;
    p.resonance = 0.707f;
    p.filter_env = {0.002f, 0.3f, 0.0f, 0.2f};
    p.amp_env = {0.005f, 0.3f, 0.7f, 0.2f};
    p.gain = 1.0f;
    p.vel_sens = 0.6f;
    // Kept above zero because the control step divides by it as soon as pitch_env_semis is set.
    p.pitch_env_decay = 0.05f;
    return p;
}

static const float *sine_table() { return syn_table(WAVE_SINE, 100.0); }

void syn_voice_start(SynVoice *v, const SynPatch *p, double pitch, float vel, int64_t length, uint32_t seed)
{
    // Clearing also leaves drum null, which is what sends this voice to the patch renderer.
    std::memset(v, 0, sizeof *v);
    v->active = true;
    v->patch = p;
    v->off_age = length;
    v->pitch = v->target_pitch = pitch;
    // The factor for one control step, scaled so that e^-3, about 5% of the interval, is left
    // after glide seconds. With no glide it is 0 and the pitch lands at once.
    v->glide_coef = p->glide > 0.0f ? syn_exp(-(double)SYN_CONTROL / (p->glide * SYN_RATE / 3.0)) : 0.0;
    v->vel = vel;
    syn_rng_seed(&v->rng, seed);
    int u = p->unison < 1 ? 1 : (p->unison > SYN_MAX_UNISON ? SYN_MAX_UNISON : p->unison);
    for (int i = 0; i < u; i++) {
        // Spreads the copies evenly over -1..1: three give -1, 0, 1. A single copy sits at 0,
        // which also avoids dividing by u - 1 = 0.
        double x = u > 1 ? (double)i / (u - 1) * 2.0 - 1.0 : 0.0;
        v->ratio[i] = syn_exp2(p->detune_cents * 0.5 * x / 1200.0);
        // Free-running copies start at scattered phases, as analogue ones would.
        v->phase[i] = u > 1 ? syn_rng_unit(&v->rng) : 0.0;
        // Equal-power pan: at width 1 the outer copies get angles 0 and pi/2, hard left and right;
        // at width 0 all get pi/4, gain 1 a side before norm. norm is 1/sqrt(u), so more copies do
        // not raise the power.
        double angle = (p->width * x + 1.0) * PI_D / 4.0;
        double norm = 1.0 / syn_exp2(0.5 * syn_log2((double)u));
        v->pan_l[i] = (float)(syn_cos(angle) * norm * 1.41421356);
        v->pan_r[i] = (float)(syn_sin(angle) * norm * 1.41421356);
    }
    v->lfo_phase = syn_rng_unit(&v->rng);
    if (p->low_cut > 0.0f)
        for (SynSvf &f : v->low) syn_svf_set(&f, p->low_cut, 0.707);
    if (p->overtones > 0.0f)
        for (SynSvf &f : v->over) syn_svf_set(&f, SYN_OVERTONE_HZ, 0.707);
    syn_env_init(&v->amp, &p->amp_env);
    syn_env_init(&v->fenv, &p->filter_env);
    syn_env_init(&v->menv, &p->fm_env);
    syn_env_gate_on(&v->amp);
    syn_env_gate_on(&v->fenv);
    syn_env_gate_on(&v->menv);
    // Velocity 0.5 at vel_sens 0.6 gives 0.7, squared to a gain of 0.49.
    float g = 1.0f - p->vel_sens + p->vel_sens * vel;
    v->amp_gain = p->gain * g * g;
}

// Phases, filter states and envelope levels are kept, so the sound continues without a restart
// from zero.
void syn_voice_retarget(SynVoice *v, double pitch, float vel, int64_t length)
{
    const SynPatch *p = v->patch;
    v->target_pitch = pitch;
    // Glide only between notes played legato; after a gap the new note starts on its pitch.
    if (p->glide <= 0.0f || v->amp.stage == ENV_RELEASE || v->amp.stage == ENV_IDLE) v->pitch = pitch;
    // Age 0 is a control tick, so the new pitch is in force before the next sample is read. It
    // also restarts the pitch envelope and the vibrato delay.
    v->age = 0;
    v->off_age = length;
    v->vel = vel;
    float g = 1.0f - p->vel_sens + p->vel_sens * vel;
    v->amp_gain = p->gain * g * g;
    syn_env_gate_on(&v->amp);
    syn_env_gate_on(&v->fenv);
    syn_env_gate_on(&v->menv);
}

// Pitch, oscillator increments, tables, cutoff and modulation depth, once
// every SYN_CONTROL samples of the voice's age.
static void patch_control(SynVoice *v)
{
    const SynPatch *p = v->patch;
    double t = (double)v->age / SYN_RATE;
    v->pitch = v->target_pitch + (v->pitch - v->target_pitch) * v->glide_coef;
    double pitch = v->pitch;
    if (p->pitch_env_semis != 0.0f) pitch += p->pitch_env_semis * syn_exp(-t / p->pitch_env_decay);
    if (p->vibrato_cents > 0.0f) {
        // Vibrato fades in over 0.6 s once its delay has passed: with a delay of 0.3 it is at half
        // depth at 0.6 s.
        double ramp = syn_clamp((t - p->vibrato_delay) / 0.6, 0.0, 1.0);
        pitch += ramp * p->vibrato_cents * 0.01 * syn_sin(TWO_PI_D * p->vibrato_hz * t);
    }
    double hz = syn_note_hz(pitch);
    int u = p->unison < 1 ? 1 : (p->unison > SYN_MAX_UNISON ? SYN_MAX_UNISON : p->unison);
    for (int i = 0; i < u; i++) v->inc[i] = hz * v->ratio[i] / SYN_RATE;
    // All copies share one table, chosen for the last copy, the sharpest when detune_cents is
    // positive.
    v->table1 = syn_table(p->wave1, hz * v->ratio[u - 1]);
    if (p->level2 != 0.0f) {
        double hz2 = hz * syn_exp2(p->semis2 / 12.0 + p->cents2 / 1200.0);
        v->inc2 = hz2 / SYN_RATE;
        v->table2 = syn_table(p->wave2, hz2);
    }
    v->inc_sub = std::ldexp(hz, p->sub_octave) / SYN_RATE;
    v->inc_mod = hz * p->fm_ratio / SYN_RATE;
    // Phases count in cycles, so the index is divided by 2 pi: index 2 at full envelope swings
    // about 0.32 of a cycle.
    v->fm_depth = (float)(p->fm_index * v->menv.level / TWO_PI_D);
    if (p->low_cut > 0.0f)
        for (SynSvf &f : v->low) syn_svf_flush(&f);
    if (p->overtones > 0.0f)
        for (SynSvf &f : v->over) syn_svf_flush(&f);
    if (p->filter_mode != FILTER_OFF) {
        // Advances a whole control interval at once, since it is stepped only here.
        v->lfo_phase = syn_phase_wrap(v->lfo_phase + p->lfo_hz * SYN_CONTROL / SYN_RATE);
        // Everything is summed in octaves: with keytrack 1, pitch 72 adds one and doubles the
        // cutoff. Velocity 0.7 is neutral.
        double oct = p->keytrack * (pitch - 60.0) / 12.0 + p->env_octaves * v->fenv.level +
                     p->lfo_octaves * syn_sin(TWO_PI_D * v->lfo_phase) + p->vel_octaves * (v->vel - 0.7) +
                     v->cutoff_octaves;
        double fc = p->cutoff * syn_exp2(oct);
        for (int c = 0; c < 2; c++) {
            if (p->filter_mode == FILTER_LADDER) {
                syn_ladder_set(&v->ladder[c], fc, p->resonance);
                syn_ladder_flush(&v->ladder[c]);
            } else {
                syn_svf_set(&v->svf[c], fc, p->resonance);
                syn_svf_flush(&v->svf[c]);
            }
        }
    }
}

// The tone clipped nearly square, its fundamental region cut: harmonics that
// carry a low note on speakers that cannot play the note itself.
static float overtones(SynSvf *hp, float x, float level)
{
    // hp holds state between samples, so each channel must pass its own filter.
    return level * syn_svf_mode(hp, syn_soft_clip(4.0f * x), FILTER_HP);
}

static void render_patch(SynVoice *v, float *l, float *r, int n)
{
    const SynPatch *p = v->patch;
    const float *sine = sine_table();
    int u = p->unison < 1 ? 1 : (p->unison > SYN_MAX_UNISON ? SYN_MAX_UNISON : p->unison);
    // With one copy or no width both sides are equal, so a single filter chain is run.
    bool stereo = u > 1 && p->width > 0.0f;
    bool fm = p->fm_index != 0.0f;
    // Scales the clipper so that an input of 1 still comes out at 1, whatever the drive.
    float drive_norm = p->drive > 0.0f ? 1.0f / syn_soft_clip(p->drive) : 1.0f;
    for (int i = 0; i < n; i++) {
        // Must come before the oscillators are read: at age 0 it sets their tables and increments.
        if (v->age % SYN_CONTROL == 0) patch_control(v);
        // Equality closes the gate just once, so age must advance by one each sample.
        if (v->age == v->off_age) {
            syn_env_gate_off(&v->amp);
            syn_env_gate_off(&v->fenv);
            syn_env_gate_off(&v->menv);
        }
        float a = (float)syn_env_next(&v->amp);
        // The returned values are not needed; the control step reads these two envelopes' levels.
        syn_env_next(&v->fenv);
        syn_env_next(&v->menv);
        double pm = 0.0;
        if (fm) {
            pm = v->fm_depth * syn_table_read(sine, v->phase_mod);
            v->phase_mod = syn_phase_wrap(v->phase_mod + v->inc_mod);
        }
        float sl = 0.0f, sr = 0.0f;
        for (int k = 0; k < u; k++) {
            // Eight whole cycles do not move the read position but keep the sum positive when pm
            // is negative: 0.2 - 0.5 + 8 = 7.7 reads at 0.7.
            float s = syn_table_read(v->table1, syn_phase_wrap(v->phase[k] + pm + 8.0));
            sl += s * v->pan_l[k];
            sr += s * v->pan_r[k];
            v->phase[k] = syn_phase_wrap(v->phase[k] + v->inc[k]);
        }
        sl *= p->level1;
        sr *= p->level1;
        float common = 0.0f;
        if (p->level2 != 0.0f) {
            common += p->level2 * syn_table_read(v->table2, syn_phase_wrap(v->phase2 + pm + 8.0));
            v->phase2 = syn_phase_wrap(v->phase2 + v->inc2);
        }
        if (p->sub_level != 0.0f) {
            common += p->sub_level * syn_table_read(sine, v->phase_sub);
            v->phase_sub = syn_phase_wrap(v->phase_sub + v->inc_sub);
        }
        if (p->noise_level != 0.0f) common += p->noise_level * syn_rng_bipolar(&v->rng);
        if (!stereo) {
            // The 1.414 here and the 0.707 at the end cancel for the copies, leaving common at
            // 0.707 a side, as in the stereo branch.
            float m = 0.5f * (sl + sr) * 1.41421356f + common;
            if (p->filter_mode == FILTER_LADDER) m = syn_ladder_run(&v->ladder[0], m);
            else if (p->filter_mode != FILTER_OFF) m = syn_svf_mode(&v->svf[0], m, p->filter_mode);
            if (p->drive > 0.0f) m = syn_soft_clip(m * p->drive) * drive_norm;
            if (p->low_cut > 0.0f) m = syn_svf_mode(&v->low[0], m, FILTER_HP);
            if (p->overtones > 0.0f) m += overtones(&v->over[0], m, p->overtones);
            sl = sr = m * 0.70710678f;
        } else {
            sl += common * 0.70710678f;
            sr += common * 0.70710678f;
            if (p->filter_mode == FILTER_LADDER) {
                sl = syn_ladder_run(&v->ladder[0], sl);
                sr = syn_ladder_run(&v->ladder[1], sr);
            } else if (p->filter_mode != FILTER_OFF) {
                sl = syn_svf_mode(&v->svf[0], sl, p->filter_mode);
                sr = syn_svf_mode(&v->svf[1], sr, p->filter_mode);
            }
            if (p->drive > 0.0f) {
                sl = syn_soft_clip(sl * p->drive) * drive_norm;
                sr = syn_soft_clip(sr * p->drive) * drive_norm;
            }
            if (p->low_cut > 0.0f) {
                sl = syn_svf_mode(&v->low[0], sl, FILTER_HP);
                sr = syn_svf_mode(&v->low[1], sr, FILTER_HP);
            }
            if (p->overtones > 0.0f) {
                sl += overtones(&v->over[0], sl, p->overtones);
                sr += overtones(&v->over[1], sr, p->overtones);
            }
        }
        // Applied after filter and drive, so velocity and the amplitude envelope change loudness
        // without changing how hard the clipper is driven.
        float g = a * v->amp_gain;
        l[i] += sl * g;
        r[i] += sr * g;
        v->age++;
        // Tested after the sample is added; the rest of the block stays as it was.
        if (v->amp.stage == ENV_IDLE) {
            v->active = false;
            return;
        }
    }
}

void syn_voice_render(SynVoice *v, float *l, float *r, int n)
{
    if (!v->active) return;
    if (v->drum) syn_drum_render(v, l, r, n);
    else render_patch(v, l, r, n);
}
