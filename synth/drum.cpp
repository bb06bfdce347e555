// Drum hits: kick, snare, clap, hats, crash, rim, toms, impacts, risers and
// swells, each a few oscillators, noise and filters with its own decays.
#include <cstring>

#include "drum.h"

static const float *sine_table() { return syn_table(WAVE_SINE, 100.0); }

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

void syn_drum_render(SynVoice *v, float *l, float *r, int n)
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

