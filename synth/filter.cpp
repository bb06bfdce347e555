// Filter coefficients and state flushing.
#include "filter.h"

static double prewarp(double hz)
{
    double top = 0.49 * SYN_RATE;
    if (hz > top) hz = top;
    if (hz < 5.0) hz = 5.0;
    return syn_tan(SYN_PI * hz / SYN_RATE);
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

void syn_dcblock_init(SynDcBlock *f, double hz)
{
    f->x1 = f->y1 = 0.0;
    f->r = 1.0 - SYN_TWO_PI * hz / SYN_RATE;
}
