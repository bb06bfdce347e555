// Filters: a trapezoidal state-variable filter (exact cutoff, stable under
// fast modulation), a four-pole ladder with a saturating input, one-poles and
// the master's low cut. Coefficients are set at control rate; states are flushed to
// zero there too, so silence never leaves subnormal numbers circulating.
#pragma once
#include "dsp.h"

enum SynFilterMode { FILTER_OFF, FILTER_LP, FILTER_BP, FILTER_HP, FILTER_LADDER };

struct SynSvf {
    float ic1, ic2;
    float a1, a2, a3, k;
};

// Cutoff in Hz (clamped below Nyquist), resonance q >= 0.5.
void syn_svf_set(SynSvf *f, double hz, double q);
void syn_svf_flush(SynSvf *f);

struct SynSvfOut {
    float lp, bp, hp;
};

inline SynSvfOut syn_svf_run(SynSvf *f, float x)
{
    float v3 = x - f->ic2;
    float v1 = f->a1 * f->ic1 + f->a2 * v3;
    float v2 = f->ic2 + f->a2 * f->ic1 + f->a3 * v3;
    f->ic1 = 2.0f * v1 - f->ic1;
    f->ic2 = 2.0f * v2 - f->ic2;
    return {v2, v1, x - f->k * v1 - v2};
}

inline float syn_svf_mode(SynSvf *f, float x, int mode)
{
    SynSvfOut o = syn_svf_run(f, x);
    return mode == FILTER_HP ? o.hp : (mode == FILTER_BP ? o.bp : o.lp);
}

// A cheap odd saturator: a Pade approximation of tanh, exact at 0 and
// reaching +-1 at +-3 with zero slope.
inline float syn_soft_clip(float x)
{
    if (x > 3.0f) return 1.0f;
    if (x < -3.0f) return -1.0f;
    float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

struct SynLadder {
    float s[4];
    float g, k;  // one-pole gain G = g / (1 + g), feedback 0..4
};

// Cutoff in Hz, resonance 0..1 (1 is at the edge of self-oscillation).
void syn_ladder_set(SynLadder *f, double hz, double resonance);
void syn_ladder_flush(SynLadder *f);

inline float syn_ladder_run(SynLadder *f, float x)
{
    // Solve the linear loop for the fourth stage's output, then saturate the
    // stages' input (keeps the loop bounded at any resonance).
    float G = f->g;
    float S = G * G * G * f->s[0] + G * G * f->s[1] + G * f->s[2] + f->s[3];
    float G4 = G * G * G * G;
    float in = x * (1.0f + 0.5f * f->k);  // keeps the passband level as resonance rises
    float y4 = (G4 * in + S * (1.0f - G)) / (1.0f + f->k * G4);
    float u = syn_soft_clip(in - f->k * y4);
    for (int i = 0; i < 4; i++) {
        float v = (u - f->s[i]) * G;
        float y = v + f->s[i];
        f->s[i] = y + v;
        u = y;
    }
    return u;
}

struct SynOnePole {
    float s, g;
};

void syn_onepole_set(SynOnePole *f, double hz);
inline float syn_onepole_lp(SynOnePole *f, float x)
{
    float v = (x - f->s) * f->g;
    float y = v + f->s;
    f->s = y + v;
    return y;
}
inline float syn_onepole_hp(SynOnePole *f, float x) { return x - syn_onepole_lp(f, x); }

// Fourth-order Butterworth high-pass in double precision, two trapezoidal
// state-variable sections: the master's low cut, which also blocks DC.
struct SynLowCut {
    double ic1[2], ic2[2];
    double a1[2], a2[2], a3[2], k[2];
};
void syn_lowcut_init(SynLowCut *f, double hz);
inline double syn_lowcut_run(SynLowCut *f, double x)
{
    for (int s = 0; s < 2; s++) {
        double v3 = x - f->ic2[s];
        double v1 = f->a1[s] * f->ic1[s] + f->a2[s] * v3;
        double v2 = f->ic2[s] + f->a2[s] * f->ic1[s] + f->a3[s] * v3;
        f->ic1[s] = syn_flush(2.0 * v1 - f->ic1[s]);
        f->ic2[s] = syn_flush(2.0 * v2 - f->ic2[s]);
        x = x - f->k[s] * v1 - v2;
    }
    return x;
}
