// Envelope coefficients.
#include "env.h"

#include "dsp.h"

// How far past its target an exponential stage aims, relative to its span.
static const double OVERSHOOT = 1e-3;

// Coefficient and base of an exponential that covers `span` in `seconds`
// when aimed OVERSHOOT past its target.
static void exp_stage(double seconds, double span, double target, double *coef, double *base)
{
    if (span < OVERSHOOT) span = OVERSHOOT;
    double time_constants = syn_log2((span + OVERSHOOT) / OVERSHOOT) * 0.69314718055994530942;
    // An exponential is steepest where it starts: no steeper than the
    // shortest attack's ramp, or a fast release would click.
    double samples = seconds * SYN_RATE, shortest = time_constants * span * 0.002 * SYN_RATE;
    if (samples < shortest) samples = shortest;
    if (samples < 1.0) samples = 1.0;
    *coef = syn_exp(-time_constants / samples);
    *base = (target - OVERSHOOT) * (1.0 - *coef);
}

void syn_env_init(SynEnv *env, const SynAdsr *adsr)
{
    double attack = adsr->attack < 0.002f ? 0.002 : adsr->attack;
    double decay = adsr->decay < 0.003f ? 0.003 : adsr->decay;
    double release = adsr->release < 0.003f ? 0.003 : adsr->release;
    env->attack_step = 1.0 / (attack * SYN_RATE);
    env->sustain = syn_clamp(adsr->sustain, 0.0, 1.0);
    exp_stage(decay, 1.0 - env->sustain, env->sustain, &env->decay_coef, &env->decay_base);
    exp_stage(release, 1.0, 0.0, &env->release_coef, &env->release_base);
    if (env->stage < ENV_IDLE || env->stage > ENV_RELEASE) env->stage = ENV_IDLE;
}

void syn_env_gate_on(SynEnv *env) { env->stage = ENV_ATTACK; }

void syn_env_gate_off(SynEnv *env)
{
    if (env->stage != ENV_IDLE) env->stage = ENV_RELEASE;
}

void syn_env_fast_release(SynEnv *env, double seconds)
{
    exp_stage(seconds, env->level, 0.0, &env->release_coef, &env->release_base);
    syn_env_gate_off(env);
}

void syn_decay_init(SynDecay *d, double seconds)
{
    d->level = 1.0;
    d->factor = syn_exp(-1.0 / (seconds * SYN_RATE));
}
