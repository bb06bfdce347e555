// Envelopes that never jump: every stage starts from the level the previous
// one reached, the attack is a ramp of at least 2 ms and decay and release
// are exponentials aimed just past their targets, so they arrive in finite
// time without a step.
#pragma once

struct SynAdsr {
    float attack;   // seconds to full level
    float decay;    // seconds to the sustain level
    float sustain;  // 0..1
    float release;  // seconds to silence
};

enum SynEnvStage { ENV_IDLE, ENV_ATTACK, ENV_DECAY, ENV_SUSTAIN, ENV_RELEASE };

struct SynEnv {
    int stage;
    double level;
    double attack_step;
    double decay_coef, decay_base;
    double release_coef, release_base;
    double sustain;
};

// Computes the coefficients; the level stays where it was (0 for a new envelope).
void syn_env_init(SynEnv *env, const SynAdsr *adsr);
// Starts the attack from the current level.
void syn_env_gate_on(SynEnv *env);
// Starts the release from the current level.
void syn_env_gate_off(SynEnv *env);
// Release of a stolen or cut voice: `seconds` to silence from where it is.
void syn_env_fast_release(SynEnv *env, double seconds);

inline double syn_env_next(SynEnv *env)
{
    switch (env->stage) {
    case ENV_ATTACK:
        env->level += env->attack_step;
        if (env->level >= 1.0) {
            env->level = 1.0;
            env->stage = ENV_DECAY;
        }
        break;
    case ENV_DECAY:
        env->level = env->decay_base + env->level * env->decay_coef;
        if (env->level <= env->sustain) {
            env->level = env->sustain;
            env->stage = env->sustain > 0.0 ? ENV_SUSTAIN : ENV_IDLE;
        }
        break;
    case ENV_RELEASE:
        env->level = env->release_base + env->level * env->release_coef;
        if (env->level <= 0.0) {
            env->level = 0.0;
            env->stage = ENV_IDLE;
        }
        break;
    default: break;
    }
    return env->level;
}

// A decaying exponential from 1, falling by 1/e in a given time: the drums'
// amplitudes and pitch sweeps. Its level is read before each step.
struct SynDecay {
    double level;
    double factor;  // per sample
};

void syn_decay_init(SynDecay *d, double seconds);
inline void syn_decay_next(SynDecay *d) { d->level *= d->factor; }
inline bool syn_decay_done(const SynDecay *d) { return d->level < 1e-4; }
// The level lowered so that it reaches exactly zero where the decay ends.
inline float syn_decay_to_zero(const SynDecay *d)
{
    return d->level > 1e-4 ? (float)((d->level - 1e-4) / (1.0 - 1e-4)) : 0.0f;
}
