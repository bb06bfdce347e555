// Voice rendering: the patch voice (unison oscillators, phase modulation,
// sub, noise, filter, drive, amplitude) and the drum hits.
#include "voice.h"

#include <cstring>

SynPatch syn_patch_default()
{
    SynPatch p;
    std::memset(&p, 0, sizeof p);
    p.wave1 = WAVE_SAW;
    p.unison = 1;
    p.level1 = 1.0f;
    p.wave2 = WAVE_SAW;
    p.fm_ratio = 1.0f;
    p.fm_env = {0.002f, 0.3f, 1.0f, 0.2f};
    p.filter_mode = FILTER_OFF;
    p.cutoff = 20000.0f;
    p.resonance = 0.707f;
    p.filter_env = {0.002f, 0.3f, 0.0f, 0.2f};
    p.amp_env = {0.005f, 0.3f, 0.7f, 0.2f};
    p.gain = 1.0f;
    p.vel_sens = 0.6f;
    p.pitch_env_decay = 0.05f;
    return p;
}

static const float *sine_table() { return syn_table(WAVE_SINE, 100.0); }

void syn_voice_start(SynVoice *v, const SynPatch *p, double pitch, float vel, int64_t length, uint32_t seed)
{
    std::memset(v, 0, sizeof *v);
    v->active = true;
    v->patch = p;
    v->off_age = length;
    v->pitch = v->target_pitch = pitch;
    v->glide_coef = p->glide > 0.0f ? syn_exp(-(double)SYN_CONTROL / (p->glide * SYN_RATE / 3.0)) : 0.0;
    v->vel = vel;
    syn_rng_seed(&v->rng, seed);
    int u = p->unison < 1 ? 1 : (p->unison > SYN_MAX_UNISON ? SYN_MAX_UNISON : p->unison);
    for (int i = 0; i < u; i++) {
        double x = u > 1 ? (double)i / (u - 1) * 2.0 - 1.0 : 0.0;
        v->ratio[i] = syn_exp2(p->detune_cents * 0.5 * x / 1200.0);
        // Free-running copies start at scattered phases, as analogue ones would.
        v->phase[i] = u > 1 ? syn_rng_unit(&v->rng) : 0.0;
        double angle = (p->width * x + 1.0) * SYN_PI / 4.0;
        double norm = 1.0 / syn_exp2(0.5 * syn_log2((double)u));
        v->pan_l[i] = (float)(syn_cos(angle) * norm * 1.41421356);
        v->pan_r[i] = (float)(syn_sin(angle) * norm * 1.41421356);
    }
    v->lfo_phase = syn_rng_unit(&v->rng);
    syn_env_init(&v->amp, &p->amp_env);
    syn_env_init(&v->fenv, &p->filter_env);
    syn_env_init(&v->menv, &p->fm_env);
    syn_env_gate_on(&v->amp);
    syn_env_gate_on(&v->fenv);
    syn_env_gate_on(&v->menv);
    float g = 1.0f - p->vel_sens + p->vel_sens * vel;
    v->amp_gain = p->gain * g * g;
}

void syn_voice_retarget(SynVoice *v, double pitch, float vel, int64_t length)
{
    const SynPatch *p = v->patch;
    v->target_pitch = pitch;
    // Glide only between notes played legato; after a gap the new note starts on its pitch.
    if (p->glide <= 0.0f || v->amp.stage == ENV_RELEASE || v->amp.stage == ENV_IDLE) v->pitch = pitch;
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
        double ramp = syn_clamp((t - p->vibrato_delay) / 0.6, 0.0, 1.0);
        pitch += ramp * p->vibrato_cents * 0.01 * syn_sin(SYN_TWO_PI * p->vibrato_hz * t);
    }
    double hz = syn_note_hz(pitch);
    int u = p->unison < 1 ? 1 : (p->unison > SYN_MAX_UNISON ? SYN_MAX_UNISON : p->unison);
    for (int i = 0; i < u; i++) v->inc[i] = hz * v->ratio[i] / SYN_RATE;
    v->table1 = syn_table(p->wave1, hz * v->ratio[u - 1]);
    if (p->level2 != 0.0f) {
        double hz2 = hz * syn_exp2(p->semis2 / 12.0 + p->cents2 / 1200.0);
        v->inc2 = hz2 / SYN_RATE;
        v->table2 = syn_table(p->wave2, hz2);
    }
    v->inc_sub = 0.5 * hz / SYN_RATE;
    v->inc_mod = hz * p->fm_ratio / SYN_RATE;
    v->fm_depth = (float)(p->fm_index * v->menv.level / SYN_TWO_PI);
    if (p->filter_mode != FILTER_OFF) {
        v->lfo_phase = syn_phase_wrap(v->lfo_phase + p->lfo_hz * SYN_CONTROL / SYN_RATE);
        double oct = p->keytrack * (pitch - 60.0) / 12.0 + p->env_octaves * v->fenv.level +
                     p->lfo_octaves * syn_sin(SYN_TWO_PI * v->lfo_phase) + p->vel_octaves * (v->vel - 0.7) +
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

static void render_patch(SynVoice *v, float *l, float *r, int n)
{
    const SynPatch *p = v->patch;
    const float *sine = sine_table();
    int u = p->unison < 1 ? 1 : (p->unison > SYN_MAX_UNISON ? SYN_MAX_UNISON : p->unison);
    bool stereo = u > 1 && p->width > 0.0f;
    bool fm = p->fm_index != 0.0f;
    float drive_norm = p->drive > 0.0f ? 1.0f / syn_soft_clip(p->drive) : 1.0f;
    for (int i = 0; i < n; i++) {
        if (v->age % SYN_CONTROL == 0) patch_control(v);
        if (v->age == v->off_age) {
            syn_env_gate_off(&v->amp);
            syn_env_gate_off(&v->fenv);
            syn_env_gate_off(&v->menv);
        }
        float a = (float)syn_env_next(&v->amp);
        syn_env_next(&v->fenv);
        syn_env_next(&v->menv);
        double pm = 0.0;
        if (fm) {
            pm = v->fm_depth * syn_table_read(sine, v->phase_mod);
            v->phase_mod = syn_phase_wrap(v->phase_mod + v->inc_mod);
        }
        float sl = 0.0f, sr = 0.0f;
        for (int k = 0; k < u; k++) {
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
            float m = 0.5f * (sl + sr) * 1.41421356f + common;
            if (p->filter_mode == FILTER_LADDER) m = syn_ladder_run(&v->ladder[0], m);
            else if (p->filter_mode != FILTER_OFF) m = syn_svf_mode(&v->svf[0], m, p->filter_mode);
            if (p->drive > 0.0f) m = syn_soft_clip(m * p->drive) * drive_norm;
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
        }
        float g = a * v->amp_gain;
        l[i] += sl * g;
        r[i] += sr * g;
        v->age++;
        if (v->amp.stage == ENV_IDLE) {
            v->active = false;
            return;
        }
    }
}

// Drums ---------------------------------------------------------------------
// d[] holds per-kind state: d[0] body phase, d[1] decaying exponential of
// the amplitude, d[2] its per-sample factor, d[3] pitch exponential, d[4] its
// factor, d[5] a second phase, d[6] a second amplitude, d[7] its factor.

static const double METAL_HZ[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};

static double decay_factor(double seconds) { return syn_exp(-1.0 / (seconds * SYN_RATE)); }

void syn_voice_start_drum(SynVoice *v, const SynDrum *d, double pitch, float vel, int64_t length, uint32_t seed)
{
    std::memset(v, 0, sizeof *v);
    v->active = true;
    v->drum = d;
    v->pitch = pitch;
    v->vel = vel;
    v->off_age = length;
    v->duration = (float)length / SYN_RATE;
    syn_rng_seed(&v->rng, seed);
    v->amp_gain = d->gain * vel;
    double decay = d->decay > 0.0f ? d->decay : 1.0;
    double tune = d->tune > 0.0f ? d->tune : 1.0;
    v->d[1] = 1.0;
    v->d[3] = 1.0;
    v->d[6] = 1.0;
    switch (d->kind) {
    case DRUM_KICK:
        v->d[2] = decay_factor(0.16 * decay);
        v->d[4] = decay_factor(0.028);
        v->d[7] = decay_factor(0.0025);
        syn_svf_set(&v->dsvf[0], 2500.0 + 4000.0 * d->tone, 0.7);
        break;
    case DRUM_SNARE:
        v->d[2] = decay_factor(0.09 * decay);
        v->d[7] = decay_factor(0.045);
        v->d[4] = decay_factor(0.012);
        syn_svf_set(&v->dsvf[0], 1400.0 * tune, 0.7);
        syn_svf_set(&v->dsvf[1], 5000.0 + 5000.0 * d->tone, 0.7);
        break;
    case DRUM_CLAP:
        v->d[2] = decay_factor(0.07 * decay);
        syn_svf_set(&v->dsvf[0], 1150.0 * tune, 1.3);
        syn_svf_set(&v->dsvf[1], 600.0, 0.7);
        break;
    case DRUM_HAT:
    case DRUM_OPEN_HAT:
        v->d[2] = decay_factor((d->kind == DRUM_HAT ? 0.018 : 0.16) * decay);
        syn_svf_set(&v->dsvf[0], 7100.0 * tune, 1.0);
        syn_svf_set(&v->dsvf[1], 6500.0 + 2000.0 * d->tone, 0.7);
        break;
    case DRUM_CRASH:
        v->d[2] = decay_factor(0.55 * decay);
        syn_svf_set(&v->dsvf[0], 3800.0, 0.7);
        syn_svf_set(&v->dsvf[1], 9000.0 + 5000.0 * d->tone, 0.6);
        break;
    case DRUM_RIM:
        v->d[2] = decay_factor(0.012 * decay);
        syn_svf_set(&v->dsvf[0], 2200.0 * tune, 2.0);
        break;
    case DRUM_TOM:
        v->d[2] = decay_factor(0.17 * decay);
        v->d[4] = decay_factor(0.05);
        v->d[7] = decay_factor(0.004);
        syn_svf_set(&v->dsvf[0], 3000.0, 0.7);
        break;
    case DRUM_IMPACT:
        v->d[2] = decay_factor(0.7 * decay);
        v->d[4] = decay_factor(0.22);
        v->d[7] = decay_factor(0.35 * decay);
        break;
    default:  // risers and swells shape themselves over the note's length
        syn_svf_set(&v->dsvf[0], 400.0, 2.0);
        syn_svf_set(&v->dsvf[1], 3000.0, 0.7);
        break;
    }
}

// The metallic cluster of six band-limited squares at inharmonic ratios.
static float metal(SynVoice *v, double tune)
{
    if (!v->metal[0])
        for (int k = 0; k < 6; k++) v->metal[k] = syn_table(WAVE_SQUARE, METAL_HZ[k] * tune);
    float s = 0.0f;
    for (int k = 0; k < 6; k++)
        s += syn_table_read(v->metal[k], syn_phase_wrap(v->age * (METAL_HZ[k] * tune) / SYN_RATE));
    return s * (1.0f / 6.0f);
}

// The amplitude of an exponential, lowered so that it reaches exactly zero.
static float tail(double e) { return e > 1e-4 ? (float)((e - 1e-4) / (1.0 - 1e-4)) : 0.0f; }

static void render_drum(SynVoice *v, float *l, float *r, int n)
{
    const SynDrum *d = v->drum;
    const float *sine = sine_table();
    double tune = d->tune > 0.0f ? d->tune : 1.0;
    for (int i = 0; i < n; i++) {
        double t = (double)v->age / SYN_RATE;
        float attack = t < 0.001 ? (float)(t / 0.001) : 1.0f;
        float y = 0.0f;
        bool done = false;
        switch (d->kind) {
        case DRUM_KICK: {
            double hz = 44.0 * tune * syn_exp2(2.6 * v->d[3]);
            v->d[0] = syn_phase_wrap(v->d[0] + hz / SYN_RATE);
            float body = syn_table_read(sine, v->d[0]) * tail(v->d[1]);
            float click = syn_svf_mode(&v->dsvf[0], syn_rng_bipolar(&v->rng), FILTER_BP) * (float)v->d[6] * 0.6f;
            y = syn_soft_clip(1.6f * (body + click * (0.4f + d->tone))) * 0.8f;
            v->d[1] *= v->d[2];
            v->d[3] *= v->d[4];
            v->d[6] *= v->d[7];
            done = v->d[1] < 1e-4;
            break;
        }
        case DRUM_SNARE: {
            double hz = 185.0 * tune * (1.0 + 0.35 * v->d[3]);
            v->d[0] = syn_phase_wrap(v->d[0] + hz / SYN_RATE);
            v->d[5] = syn_phase_wrap(v->d[5] + 1.78 * hz / SYN_RATE);
            float tone = (syn_table_read(sine, v->d[0]) + 0.5f * syn_table_read(sine, v->d[5])) * tail(v->d[6]);
            float nz = syn_rng_bipolar(&v->rng);
            nz = syn_svf_mode(&v->dsvf[0], nz, FILTER_HP);
            nz = syn_svf_mode(&v->dsvf[1], nz, FILTER_LP);
            y = 0.55f * tone + (0.6f + 0.4f * d->tone) * nz * tail(v->d[1]);
            v->d[1] *= v->d[2];
            v->d[3] *= v->d[4];
            v->d[6] *= v->d[7];
            done = v->d[1] < 1e-4;
            break;
        }
        case DRUM_CLAP: {
            // Three quick bursts, then the tail.
            double burst = 0.0;
            for (int b = 0; b < 3; b++) {
                double tb = t - 0.0095 * b;
                if (tb >= 0.0 && tb < 0.03) burst += syn_exp(-tb / 0.0035);
            }
            double tt = t - 0.019;
            double env = burst + (tt > 0.0 ? tail(v->d[1]) : 0.0);
            if (tt > 0.0) v->d[1] *= v->d[2];
            float nz = syn_svf_mode(&v->dsvf[0], syn_rng_bipolar(&v->rng), FILTER_BP);
            nz = syn_svf_mode(&v->dsvf[1], nz, FILTER_HP);
            y = 1.6f * nz * (float)env;
            done = tt > 0.0 && v->d[1] < 1e-4;
            break;
        }
        case DRUM_HAT:
        case DRUM_OPEN_HAT:
        case DRUM_CRASH: {
            double mt = d->kind == DRUM_CRASH ? 1.87 * tune : tune;
            float x = metal(v, mt) + (d->kind == DRUM_CRASH ? 0.8f : 0.35f) * syn_rng_bipolar(&v->rng);
            if (d->kind == DRUM_CRASH) {
                x = syn_svf_mode(&v->dsvf[0], x, FILTER_HP);
                x = syn_svf_mode(&v->dsvf[1], x, FILTER_LP);
            } else {
                x = syn_svf_mode(&v->dsvf[0], x, FILTER_BP);
                x = syn_svf_mode(&v->dsvf[1], x, FILTER_HP);
            }
            y = x * tail(v->d[1]) * 1.5f;
            v->d[1] *= v->d[2];
            done = v->d[1] < 1e-4;
            break;
        }
        case DRUM_RIM: {
            v->d[0] = syn_phase_wrap(v->d[0] + 1700.0 * tune / SYN_RATE);
            float x = 0.6f * syn_table_read(sine, v->d[0]) +
                      syn_svf_mode(&v->dsvf[0], syn_rng_bipolar(&v->rng), FILTER_BP);
            y = x * tail(v->d[1]);
            v->d[1] *= v->d[2];
            done = v->d[1] < 1e-4;
            break;
        }
        case DRUM_TOM: {
            double hz = syn_note_hz(v->pitch) * (1.0 + 0.6 * v->d[3]);
            v->d[0] = syn_phase_wrap(v->d[0] + hz / SYN_RATE);
            float click = syn_svf_mode(&v->dsvf[0], syn_rng_bipolar(&v->rng), FILTER_LP) * (float)v->d[6];
            y = syn_soft_clip(1.3f * (syn_table_read(sine, v->d[0]) * tail(v->d[1]) + 0.3f * click));
            v->d[1] *= v->d[2];
            v->d[3] *= v->d[4];
            v->d[6] *= v->d[7];
            done = v->d[1] < 1e-4;
            break;
        }
        case DRUM_IMPACT: {
            double hz = 38.0 * tune * syn_exp2(1.5 * v->d[3]);
            v->d[0] = syn_phase_wrap(v->d[0] + hz / SYN_RATE);
            if (v->age % SYN_CONTROL == 0) {
                syn_svf_set(&v->dsvf[0], 150.0 + 9000.0 * v->d[3] * v->d[3], 0.8);
                syn_svf_flush(&v->dsvf[0]);
            }
            float nz = syn_svf_mode(&v->dsvf[0], syn_rng_bipolar(&v->rng), FILTER_LP);
            y = syn_soft_clip(1.4f * syn_table_read(sine, v->d[0]) * tail(v->d[1])) + 0.8f * nz * tail(v->d[6]);
            v->d[1] *= v->d[2];
            v->d[3] *= v->d[4];
            v->d[6] *= v->d[7];
            done = v->d[1] < 1e-4 && v->d[6] < 1e-4;
            break;
        }
        default: {  // DRUM_RISER, DRUM_SWELL
            double u = t / v->duration;
            if (v->age % SYN_CONTROL == 0) {
                double fc = d->kind == DRUM_RISER ? 300.0 * syn_exp2(5.0 * u * u) : 2500.0 + 6000.0 * u;
                syn_svf_set(&v->dsvf[0], fc, d->kind == DRUM_RISER ? 3.0 : 0.7);
                syn_svf_flush(&v->dsvf[0]);
            }
            float x = syn_rng_bipolar(&v->rng);
            if (d->kind == DRUM_SWELL) x = 0.6f * x + 0.8f * metal(v, 1.9 * tune);
            x = syn_svf_mode(&v->dsvf[0], x, d->kind == DRUM_RISER ? FILTER_BP : FILTER_HP);
            double shape = d->kind == DRUM_RISER ? u * u : u * u * u;
            double end = (v->duration - t) / 0.012;  // a short fade at the very end
            if (end < 1.0) shape *= end > 0.0 ? end : 0.0;
            y = x * (float)shape * (d->kind == DRUM_RISER ? 2.0f : 1.2f);
            done = t >= v->duration;
            break;
        }
        }
        float out = y * attack * v->amp_gain;
        l[i] += out;
        r[i] += out;
        v->age++;
        if (done) {
            v->active = false;
            return;
        }
    }
}

void syn_voice_render(SynVoice *v, float *l, float *r, int n)
{
    if (!v->active) return;
    if (v->drum) render_drum(v, l, r, n);
    else render_patch(v, l, r, n);
}
