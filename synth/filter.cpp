// Filter coefficients and state flushing.
#include "filter.h"

static double prewarp(double hz)
{
    double top = 0.49 * SYN_RATE;
    if (hz > top) hz = top;
    if (hz < 5.0) hz = 5.0;
    return syn_tan(PI_D * hz / SYN_RATE);
}

void syn_svf_set(SynSvf *f, double hz, double q)
{
    double g = prewarp(hz);
    double k = 1.0 / (q < 0.5 ? 0.5 : q);
    double a1 = 1.0 / (1.0 + g * (g + k));
    f->a1 = (float)a1;
    f->a2 = (float)(g * a1);
    f->a3 = (float)(g * g * a1);
    f->k = (float)k;
}

void syn_svf_flush(SynSvf *f)
{
    f->ic1 = syn_flush(f->ic1);
    f->ic2 = syn_flush(f->ic2);
}

void syn_ladder_set(SynLadder *f, double hz, double resonance)
{
    double g = prewarp(hz);
    // The linear solution in syn_ladder_run uses the stages' states scaled by
    // 1 - G, which is 1 / (1 + g).
    f->g = (float)(g / (1.0 + g));
    f->k = (float)(4.0 * syn_clamp(resonance, 0.0, 1.0));
}

void syn_ladder_flush(SynLadder *f)
{
    for (float &s : f->s) s = syn_flush(s);
}

void syn_onepole_set(SynOnePole *f, double hz)
{
    double g = prewarp(hz);
    f->g = (float)(g / (1.0 + g));
}

void syn_lowcut_init(SynLowCut *f, double hz)
{
    // The two sections' q of a fourth-order Butterworth: 1 / (2 cos(pi/8)), 1 / (2 cos(3 pi/8)).
    static const double Q[2] = {0.54119610014619698, 1.3065629648763766};
    double g = prewarp(hz);
    for (int s = 0; s < 2; s++) {
        double k = 1.0 / Q[s];
        f->k[s] = k;
        f->a1[s] = 1.0 / (1.0 + g * (g + k));
        f->a2[s] = g * f->a1[s];
        f->a3[s] = g * f->a2[s];
        f->ic1[s] = f->ic2[s] = 0.0;
    }
}
