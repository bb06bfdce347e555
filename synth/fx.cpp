// Delay, reverb, compressor, clipper and limiter.
#include "fx.h"

#include <deque>

// True-peak interpolator -------------------------------------------------------
// Three fractional phases of a 12-tap windowed sinc, built on first use
// (syn_true_peak and syn_limit run on the main thread only).
static const int TP_TAPS = 12;
// Row p - 1 holds the weights for the point p/4 of the way from one sample to the next.
static float tp_coef[3][TP_TAPS];
static bool tp_ready;
// ---------------------------------------------------------------------------

void syn_delay_init(SynDelay *d, double max_seconds, float feedback, double damp_hz)
{
    int size = (int)(max_seconds * SYN_RATE) + 2;
    d->l.assign(size, 0.0f);
    d->r.assign(size, 0.0f);
    d->pos = 0;
    d->time = d->old_time = SYN_RATE / 4;
    d->fade = 0;
    d->feedback = feedback;
    d->damp_l = d->damp_r = {0.0f, 0.0f};
    syn_onepole_set(&d->damp_l, damp_hz);
    syn_onepole_set(&d->damp_r, damp_hz);
    d->low_l = d->low_r = {0.0f, 0.0f};
    syn_onepole_set(&d->low_l, 180.0);
    syn_onepole_set(&d->low_r, 180.0);
}

static const int DELAY_FADE = 2048;

// Rounds to the nearest sample and starts a crossfade from the old tap to the new one, since a
// jump of the read position would click. A delay of 0 would read the slot not yet written this
// step, which still holds the oldest sample, hence the lower limit of 1.
void syn_delay_time(SynDelay *d, double seconds)
{
    int t = (int)(seconds * SYN_RATE + 0.5);
    int size = (int)d->l.size();
    if (t < 1) t = 1;
    if (t > size - 1) t = size - 1;
    // An unchanged time returns here, so repeated calls with the same value never restart the
    // fade.
    if (t == d->time) return;
    d->old_time = d->time;
    d->time = t;
    d->fade = DELAY_FADE;
}

static float tap(const std::vector<float> &buf, int pos, int delay)
{
    // One wrap is enough because the delay stays below the buffer size: with 100 slots, position 3
    // and delay 10, -7 becomes 93.
    int i = pos - delay;
    if (i < 0) i += (int)buf.size();
    return buf[i];
}

void syn_delay_run(SynDelay *d, const float *in_l, const float *in_r, float *out_l, float *out_r, int n)
{
    int size = (int)d->l.size();
    for (int i = 0; i < n; i++) {
        float wl = tap(d->l, d->pos, d->time), wr = tap(d->r, d->pos, d->time);
        if (d->fade > 0) {
            // The old tap's share starts at 2048/2048, so the first sample after a change still
            // comes wholly from the old time, then loses 1/2048 per sample.
            float a = (float)d->fade / DELAY_FADE;
            wl = wl * (1.0f - a) + tap(d->l, d->pos, d->old_time) * a;
            wr = wr * (1.0f - a) + tap(d->r, d->pos, d->old_time) * a;
            d->fade--;
        }
        float mono = 0.5f * (in_l[i] + in_r[i]);
        // Ping-pong: the input enters on the left, each echo crosses over.
        float fl = syn_onepole_hp(&d->low_l, syn_onepole_lp(&d->damp_l, wr)) * d->feedback;
        float fr = syn_onepole_hp(&d->low_r, syn_onepole_lp(&d->damp_r, wl)) * d->feedback;
        // Both taps were read before this write. The input reaches only the left line, so an
        // impulse is heard left after one delay time, right after two and left again after three.
        d->l[d->pos] = syn_flush(mono + fl);
        d->r[d->pos] = syn_flush(fr);
        out_l[i] = wl;
        out_r[i] = wr;
        if (++d->pos == size) d->pos = 0;
    }
    d->damp_l.s = syn_flush(d->damp_l.s);
    d->damp_r.s = syn_flush(d->damp_r.s);
    d->low_l.s = syn_flush(d->low_l.s);
    d->low_r.s = syn_flush(d->low_r.s);
}

// Lengths in samples at size 1, about 32 to 62 ms. They all differ, so the lines' echoes do not
// pile up on one period.
static const int REVERB_LENGTHS[SYN_REVERB_LINES] = {1423, 1637, 1811, 1987, 2161, 2339, 2521, 2713};
static const int DIFFUSER_LENGTHS[4] = {142, 107, 379, 277};
static const float DIFFUSION = 0.62f;

void syn_reverb_init(SynReverb *rv, double size, double t60, double damp_hz, double predelay)
{
    for (int i = 0; i < SYN_REVERB_LINES; i++) {
        // Setting the lowest bit makes the length odd and at least 1: at size 1.2, 1637 gives 1964
        // and then 1965.
        rv->len[i] = (int)(REVERB_LENGTHS[i] * size) | 1;
        rv->line[i].assign(rv->len[i], 0.0f);
        rv->pos[i] = 0;
        // Loss per pass that adds up to 60 dB over t60, so longer lines lose more each time and
        // all fade at one rate. A line of 2205 samples (50 ms) with t60 = 2 s makes 40 passes of
        // 1.5 dB, a gain of about 0.841.
        rv->gain[i] = (float)syn_exp2(-3.0 * 3.32192809488736234787 * rv->len[i] / (SYN_RATE * t60));
        rv->damp[i] = {0.0f, 0.0f};
        syn_onepole_set(&rv->damp[i], damp_hz);
    }
    for (int i = 0; i < 4; i++) {
        rv->diff[i].assign(DIFFUSER_LENGTHS[i], 0.0f);
        rv->diff_pos[i] = 0;
    }
    // The extra slot keeps the buffer from being empty at zero predelay; the delay is then one
    // sample, as each slot is read before it is written.
    rv->pre.assign((int)(predelay * SYN_RATE) + 1, 0.0f);
    rv->pre_pos = 0;
    rv->low_l = rv->low_r = {0.0f, 0.0f};
    syn_onepole_set(&rv->low_l, 200.0);
    syn_onepole_set(&rv->low_r, 200.0);
}

void syn_reverb_run(SynReverb *rv, const float *in_l, const float *in_r, float *out_l, float *out_r, int n)
{
    const int N = SYN_REVERB_LINES;
    for (int s = 0; s < n; s++) {
        float x = syn_onepole_hp(&rv->low_l, 0.5f * (in_l[s] + in_r[s]));
        // Despite its name, low_r filters the side signal and low_l the mid. The side skips the
        // predelay and the diffusers and goes straight into the lines.
        float side = syn_onepole_hp(&rv->low_r, 0.5f * (in_l[s] - in_r[s]));
        float delayed = rv->pre[rv->pre_pos];
        rv->pre[rv->pre_pos] = x;
        if (++rv->pre_pos == (int)rv->pre.size()) rv->pre_pos = 0;
        x = delayed;
        for (int i = 0; i < 4; i++) {
            std::vector<float> &b = rv->diff[i];
            float old = b[rv->diff_pos[i]];
            // An all-pass step: it smears a click in time but leaves the level of every frequency
            // alone. An impulse of 1 comes out as -0.62 at once and 0.6156 one buffer length
            // later.
            float w = x + DIFFUSION * old;
            x = old - DIFFUSION * w;
            b[rv->diff_pos[i]] = syn_flush(w);
            if (++rv->diff_pos[i] == (int)b.size()) rv->diff_pos[i] = 0;
        }
        // All lines are read before any is written, so the mixing below works on outputs of the
        // same moment.
        float o[N], sum = 0.0f;
        for (int i = 0; i < N; i++) {
            o[i] = syn_onepole_lp(&rv->damp[i], rv->line[i][rv->pos[i]]) * rv->gain[i];
            sum += o[i];
        }
        // With 8 lines, a lone output of 1 returns as 0.75 to its own line and -0.25 to the other
        // seven, whose squares again sum to 1. Decay therefore comes only from the gains and
        // damping.
        sum *= 2.0f / N;  // Householder reflection: lossless, fully mixing
        for (int i = 0; i < N; i++) {
            float in = (i & 1) ? x - side : x + side;
            rv->line[i][rv->pos[i]] = syn_flush(o[i] - sum + ((i & 2) ? -in : in));
            if (++rv->pos[i] == rv->len[i]) rv->pos[i] = 0;
        }
        out_l[s] = 0.5f * (o[0] - o[2] + o[4] - o[6] + o[1] + o[5]);
        out_r[s] = 0.5f * (o[1] - o[3] + o[5] - o[7] + o[2] - o[6]);
    }
    for (int i = 0; i < N; i++) rv->damp[i].s = syn_flush(rv->damp[i].s);
    rv->low_l.s = syn_flush(rv->low_l.s);
    rv->low_r.s = syn_flush(rv->low_r.s);
}

static double coef(double seconds) { return syn_exp(-1.0 / (seconds * SYN_RATE / 16.0)); }

void syn_comp_init(SynCompressor *c, double threshold_db, double ratio, double attack_s, double release_s,
                   double makeup_db)
{
    c->env = 0.0;
    c->attack = coef(attack_s);
    c->release = coef(release_s);
    c->threshold_db = threshold_db;
    c->ratio = ratio;
    c->makeup_db = makeup_db;
    c->gain = syn_db_to_gain(makeup_db);
}

// Works in place with one gain for both channels, taken from the louder, so the stereo image does
// not shift. A shorter last block still counts as a full envelope step, so lengths that are
// multiples of 16 keep the timing exact.
void syn_comp_run(SynCompressor *c, double *l, double *r, int n)
{
    // The gain is computed every 16 frames and ramped linearly between.
    for (int b = 0; b < n; b += 16) {
        int e = b + 16 < n ? b + 16 : n;
        double peak = 0.0;
        for (int i = b; i < e; i++) {
            double a = l[i] < 0 ? -l[i] : l[i], bb = r[i] < 0 ? -r[i] : r[i];
            if (a > peak) peak = a;
            if (bb > peak) peak = bb;
        }
        double k = peak > c->env ? c->attack : c->release;
        c->env = syn_flush(k * c->env + (1.0 - k) * peak);
        double over = syn_gain_to_db(c->env + 1e-12) - c->threshold_db;
        // With a threshold of -18 dB and ratio 4, an envelope at -6 dB is 12 dB over and is
        // reduced by 9 dB.
        double reduce = over > 0.0 ? over * (1.0 - 1.0 / c->ratio) : 0.0;
        double target = syn_db_to_gain(c->makeup_db - reduce);
        double step = (target - c->gain) / (e - b);
        for (int i = b; i < e; i++) {
            c->gain += step;
            l[i] *= c->gain;
            r[i] *= c->gain;
        }
    }
}

// 4x interpolation for true-peak estimates: three fractional phases of a
// Blackman-windowed sinc (coefficients in the block at the top).

static void tp_init()
{
    if (tp_ready) return;
    for (int p = 1; p <= 3; p++) {
        for (int j = 0; j < TP_TAPS; j++) {
            // Distance from the interpolated point to tap j. The quarter offset keeps it off zero,
            // so the division below is defined, and it stays within 5.75, inside the window's half
            // width of 6.
            double u = (j - TP_TAPS / 2 + 1) - p / 4.0;
            double sinc = syn_sin(PI_D * u) / (PI_D * u);
            double w = 0.42 + 0.5 * syn_cos(TWO_PI_D * u / TP_TAPS) + 0.08 * syn_cos(2 * TWO_PI_D * u / TP_TAPS);
            tp_coef[p - 1][j] = (float)(sinc * w);
        }
    }
    tp_ready = true;
}

// Peak of the interpolated signal between x[i] and x[i + 1].
static float between_peak(const std::vector<float> &x, long i)
{
    long n = (long)x.size();
    float best = 0.0f;
    for (int p = 0; p < 3; p++) {
        float acc = 0.0f;
        for (int j = 0; j < TP_TAPS; j++) {
            long k = i + j - TP_TAPS / 2 + 1;
            // Taps 5 and 6 fall on x[i] and x[i + 1]; those beyond either end count as silence.
            if (k >= 0 && k < n) acc += tp_coef[p][j] * x[k];
        }
        float a = acc < 0 ? -acc : acc;
        if (a > best) best = a;
    }
    return best;
}

double syn_true_peak(const std::vector<float> &x)
{
    tp_init();
    float best = 0.0f;
    for (long i = 0; i < (long)x.size(); i++) {
        float a = x[i] < 0 ? -x[i] : x[i];
        if (a > best) best = a;
        if (a > 0.25f * best) {  // quiet samples cannot hide a new peak nearby
            float b = between_peak(x, i);
            if (b > best) best = b;
        }
    }
    return best;
}

static float clip_sample(float x, double knee, double width)
{
    double a = x < 0 ? -x : x;
    if (a <= knee) return x;
    // The fraction below equals tanh((a - knee) / width), which leaves the knee with slope 1 and
    // approaches knee + width. With knee 0.8 and width 0.2, an input of 1.0 gives about 0.952.
    double e = syn_exp(-2.0 * (a - knee) / width);
    a = knee + width * (1.0 - e) / (1.0 + e);
    return (float)(x < 0 ? -a : a);
}

void syn_clip(std::vector<float> &l, std::vector<float> &r, double knee, double top)
{
    for (size_t i = 0; i < l.size(); i++) {
        l[i] = clip_sample(l[i], knee, top - knee);
        r[i] = clip_sample(r[i], knee, top - knee);
    }
}

void syn_limit(std::vector<float> &l, std::vector<float> &r, double ceiling_db, double lookahead_s,
               double release_s)
{
    tp_init();
    long n = (long)l.size();
    int la = (int)(lookahead_s * SYN_RATE);
    if (la < 1) la = 1;
    float ceiling = (float)syn_db_to_gain(ceiling_db);
    // Gain each sample needs on its own.
    std::vector<float> need(n, 1.0f);
    for (long i = 0; i < n; i++) {
        float a = l[i] < 0 ? -l[i] : l[i], b = r[i] < 0 ? -r[i] : r[i];
        float p = a > b ? a : b;
        if (p > 0.5f * ceiling) {
            float q = between_peak(l, i), s = between_peak(r, i);
            if (q > p) p = q;
            if (s > p) p = s;
            // The peak may lie between the two samples, so the next one gets the same reduction.
            // Taking the smaller value keeps what a neighbour already asked for.
            if (i + 1 < n && p > ceiling) need[i + 1] = ceiling / p < need[i + 1] ? ceiling / p : need[i + 1];
        }
        if (p > ceiling && ceiling / p < need[i]) need[i] = ceiling / p;
    }
    // Minimum over the coming la + 1 samples (a monotonic queue of index and
    // value, so the result can replace the input in place), then an instant
    // attack and exponential release, then a box average over la.
    std::vector<float> &held = need;
    std::deque<std::pair<long, float>> q;
    // Runs backwards so that the queue covers the samples ahead. Its front is the smallest value,
    // and each need is copied into the queue before its slot is overwritten.
    for (long i = n - 1; i >= 0; i--) {
        while (!q.empty() && q.back().second >= need[i]) q.pop_back();
        q.push_back({i, need[i]});
        while (q.front().first > i + la) q.pop_front();
        held[i] = q.front().second;
    }
    double rel = syn_exp(-1.0 / (release_s * SYN_RATE));
    double e = 1.0;
    for (long i = 0; i < n; i++) {
        e = held[i] < e ? held[i] : held[i] + (e - held[i]) * rel;
        held[i] = (float)e;
    }
    double sum = 0.0;
    for (long i = 0; i < n; i++) {
        sum += held[i];
        if (i >= la) sum -= held[i - la];
        // The average turns each drop into a linear ramp that is complete when the peak arrives.
        // With la = 4 and a need of 0.5 at sample 10, held is 0.5 from sample 6, and the gain runs
        // 0.875, 0.75, 0.625, 0.5, 0.5 up to sample 10.
        double g = i >= la ? sum / la : (sum + (la - 1 - i)) / la;  // ones before the start
        if (g > 1.0) g = 1.0;
        l[i] *= (float)g;
        r[i] *= (float)g;
    }
}
