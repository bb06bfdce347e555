// Chunked parallel rendering with a fixed summing order, the buses and the master.
#include "mixer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "fx.h"
#include "loudness.h"

// Points must be added in ascending time, since syn_curve_at finds them by binary search.
void syn_curve_add(SynCurve *c, double t, float v)
{
    c->t.push_back(t);
    c->v.push_back(v);
}

float syn_curve_at(const SynCurve *c, double t, float dflt)
{
    size_t n = c->t.size();
    if (n == 0) return dflt;
    if (t <= c->t[0]) return c->v[0];
    if (t >= c->t[n - 1]) return c->v[n - 1];
    // The early returns leave t strictly inside the curve, so hi lies in 1..n-1 and hi - 1 is
    // valid. Of two points at the same time the later one wins from that time on, which makes a
    // step. Between (0 s, 0) and (2 s, 6), t = 0.5 gives 1.5.
    size_t hi = std::upper_bound(c->t.begin(), c->t.end(), t) - c->t.begin();
    double t0 = c->t[hi - 1], t1 = c->t[hi];
    if (t1 <= t0) return c->v[hi];
    return (float)(c->v[hi - 1] + (c->v[hi] - c->v[hi - 1]) * (t - t0) / (t1 - t0));
}

static const int CHUNK = 16384;
static const double LOW_CUT_HZ = 30.0;  // the master's high-pass
static const int SUB = 256;  // automation and cutoff steps inside a chunk

// What a track carries from chunk to chunk: its voices, the index of its next unstarted note and
// its filter memory. l and r are refilled for each chunk, with index 0 at chunk_start.
struct TrackState {
    std::vector<SynVoice> voices;
    size_t next;
    std::vector<float> l, r;
    int dropped;
    SynSvf side_hp;  // the width's high-pass on the side
};

// Shared by the rendering threads. The chunk fields change only while the workers are idle,
// between two chunks.
struct Render {
    SynSong *song;
    std::vector<TrackState> state;
    std::vector<float> duck;  // sidechain dip, one value per SYN_CONTROL frames
    long chunk_start;
    int chunk_len;
};

// Rounds to the nearest frame for times from zero up. Note starts and ends both go through here,
// so they land on the same grid.
static long frame_of(double t) { return (long)(t * SYN_RATE + 0.5); }

// The kick's dip: a 4 ms fall and a 140 ms recovery, the deepest of overlapping ones.
static void build_duck(Render *rd)
{
    long n = frame_of(rd->song->length) / SYN_CONTROL + 2;
    rd->duck.assign(n, 0.0f);
    for (double kt : rd->song->kick_times) {
        long k0 = frame_of(kt) / SYN_CONTROL;
        // The dip is cut off after 0.6 s, when exp(-0.596 / 0.14) has left about 1.4 % of it, so
        // the jump to zero is small.
        for (long k = k0; k < n && k < k0 + frame_of(0.6) / SYN_CONTROL; k++) {
            double t = (double)(k - k0) * SYN_CONTROL / SYN_RATE;
            float v = (float)(t < 0.004 ? t / 0.004 : syn_exp(-(t - 0.004) / 0.14));
            if (v > rd->duck[k]) rd->duck[k] = v;
        }
    }
}

// Scales the side of a stereo block above SYN_MONO_BELOW_HZ and folds what
// is under it to mono: wider pads and echoes, a centred low end.
static void widen(SynSvf *hp, float width, float *l, float *r, int n)
{
    // Mid and side: m is the mean of the channels and side half their difference. With the side
    // filtered out, l = 1 and r = 0 become 0.5 in both; with width 1 and the side passed whole,
    // they come back as they were.
    for (int i = 0; i < n; i++) {
        float m = 0.5f * (l[i] + r[i]), side = width * syn_svf_mode(hp, 0.5f * (l[i] - r[i]), FILTER_HP);
        l[i] = m + side;
        r[i] = m - side;
    }
    syn_svf_flush(hp);
}

static void start_note(SynTrack *tr, TrackState *st, size_t index)
{
    const SynNote &n = tr->notes[index];
    // The length is the difference of two rounded frames, so notes that touch in time also touch
    // in frames. A start at frame 10.4 and an end at 20.6 give 21 - 10 = 11 frames, where rounding
    // the length of 10.2 would leave a gap of one.
    int64_t len = frame_of(n.time + n.length) - frame_of(n.time);
    if (len < 1) len = 1;
    // FNV-1a of the track's name: every track's noise is its own, on every machine.
    uint32_t seed = 2166136261u;
    for (char ch : tr->name) seed = (seed ^ (uint8_t)ch) * 16777619u;
    // The index counts from the track's first note, even in an excerpt, so a note keeps its seed
    // wherever the rendering starts. The multiplier is odd, so different indices give different
    // seeds.
    seed ^= (uint32_t)index * 2654435761u;
    if (!tr->is_drum && tr->patch.mono) {
        // syn_render gives such a track a single voice. A note that comes while it still sounds
        // glides into the running voice instead of starting a new one.
        SynVoice &v = st->voices[0];
        if (v.active) syn_voice_retarget(&v, n.pitch, n.vel, len);
        else syn_voice_start(&v, &tr->patch, n.pitch, n.vel, len, seed);
        return;
    }
    // Takes the first free voice. A sounding voice is not stolen: if all are busy the new note is
    // dropped and counted, and syn_render reports the count at the end.
    for (SynVoice &v : st->voices)
        if (!v.active) {
            if (tr->is_drum) syn_voice_start_drum(&v, &tr->drum, n.pitch, n.vel, len, seed);
            else syn_voice_start(&v, &tr->patch, n.pitch, n.vel, len, seed);
            return;
        }
    st->dropped++;
}

// Renders one track's share of the chunk into state[ti]: first the voices in short segments, then
// gain and pan, then width. Threads can run it side by side because a track index is handed out
// once per chunk.
static void render_track(Render *rd, int ti)
{
    SynTrack *tr = &rd->song->tracks[ti];
    TrackState *st = &rd->state[ti];
    std::fill(st->l.begin(), st->l.end(), 0.0f);
    std::fill(st->r.begin(), st->r.end(), 0.0f);
    long c0 = rd->chunk_start, c1 = c0 + rd->chunk_len;
    size_t count = tr->notes.size();
    for (long pos = c0; pos < c1;) {
        while (st->next < count && frame_of(tr->notes[st->next].time) <= pos) start_note(tr, st, st->next++);
        long stop = std::min(c1, pos + SUB);
        // Ends the segment at the next note, so that it starts on its exact frame. From pos 1000
        // with a note at 1100, the segment stops at 1100 and not at 1256. The loop above has
        // started everything due by pos, so stop is past pos and the loop advances.
        if (st->next < count) stop = std::min(stop, frame_of(tr->notes[st->next].time));
        // The cutoff is read once and held for the whole segment, at most SUB frames.
        float oct = syn_curve_at(&tr->cutoff, (double)pos / SYN_RATE, 0.0f);
        for (SynVoice &v : st->voices)
            if (v.active) {
                v.cutoff_octaves = oct;
                syn_voice_render(&v, &st->l[pos - c0], &st->r[pos - c0], (int)(stop - pos));
            }
        pos = stop;
    }
    // Level, sidechain and pan, with the gain ramped between control points.
    float pl = tr->pan > 0.0f ? 1.0f - tr->pan : 1.0f, pr = tr->pan < 0.0f ? 1.0f + tr->pan : 1.0f;
    // A negative value marks that no control point has been read yet. The first one then sets prev
    // to its own gain, so there is no ramp up from a made-up value.
    float prev = -1.0f;
    for (long f = c0; f < c1; f += SYN_CONTROL) {
        double t = (double)f / SYN_RATE;
        // Indexed by the song's frame, not the chunk's, to match build_duck.
        long k = f / SYN_CONTROL;
        float duck = k < (long)rd->duck.size() ? rd->duck[k] : 0.0f;
        // The two levels add in dB, while the dip scales the linear gain: a duck of 0.5 at the
        // bottom of the dip halves it.
        float g = (float)syn_db_to_gain(tr->level_db + syn_curve_at(&tr->level, t, 0.0f)) * (1.0f - tr->duck * duck);
        if (prev < 0.0f) prev = g;
        long e = std::min(c1, f + SYN_CONTROL);
        for (long i = f; i < e; i++) {
            // The + 1 makes the last frame of a full block reach g exactly, where the next block's
            // ramp takes over.
            float gi = prev + (g - prev) * (float)(i - f + 1) / SYN_CONTROL;
            st->l[i - c0] *= gi * pl;
            st->r[i - c0] *= gi * pr;
        }
        prev = g;
    }
    // Comes after the pan, so the part under the high-pass ends up centred even on a panned track.
    if (tr->width > 0.0f) widen(&st->side_hp, tr->width, st->l.data(), st->r.data(), rd->chunk_len);
}

// Worker pool: each chunk, the threads take tracks from a shared counter.
struct Pool {
    std::mutex m;
    std::condition_variable go, done;
    // Counts the chunks handed out. Comparing it with the last one seen lets a worker that reaches
    // the wait late still notice the chunk, and keeps it from taking the same chunk twice.
    long generation = 0;
    // Workers still busy with the chunk, without the calling thread; guarded by m, like generation
    // and quit.
    int remaining = 0;
    bool quit = false;
    std::atomic<int> next_track{0};
    Render *rd = nullptr;
};

static void work(Pool *p)
{
    int n = (int)p->rd->song->tracks.size();
    for (;;) {
        // The atomic add hands out a track once, and a thread that finishes early takes the next,
        // which evens out heavy and light tracks.
        int ti = p->next_track.fetch_add(1);
        if (ti >= n) break;
        render_track(p->rd, ti);
    }
}

static void worker(Pool *p)
{
    syn_denormal_guard();
    // Matches generation's initial value, so a thread that starts after the first chunk was
    // announced still joins in.
    long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lk(p->m);
            p->go.wait(lk, [&] { return p->quit || p->generation != seen; });
            if (p->quit) return;
            seen = p->generation;
        }
        work(p);
        std::lock_guard<std::mutex> lk(p->m);
        // Counting down under the lock also makes the rendered buffers visible to the thread that
        // sums them.
        if (--p->remaining == 0) p->done.notify_one();
    }
}

static void progress(double done, double total, bool tty, double *next)
{
    // Waits for the next step, but lets the end through so the last line shows the full length.
    if (done < *next && done < total) return;
    if (tty) printf("\rsynth: rendering %6.1f / %.1f s", done, total);
    else printf("synth: rendering %6.1f / %.1f s\n", done, total);
    // Needed on a terminal, where the line ends without a newline and could stay in the buffer.
    fflush(stdout);
    *next = done + (tty ? 1.0 : total / 10.0);
}

// For each chunk, the calling thread and the workers render the tracks, then the calling thread
// alone sums them and runs delay, reverb, low cut and compressor. These keep state, so chunks must
// run in ascending order. The song's notes are sorted in place.
void syn_render(SynSong *song, const SynRenderOptions *opt, SynMix *out)
{
    syn_denormal_guard();
    syn_tables_init();
    // start_note is fed by a running index, which needs ascending times. A stable sort keeps notes
    // at the same time in their given order, and with it their seeds.
    for (SynTrack &t : song->tracks)
        std::stable_sort(t.notes.begin(), t.notes.end(),
                         [](const SynNote &a, const SynNote &b) { return a.time < b.time; });
    Render rd;
    rd.song = song;
    build_duck(&rd);
    long first = frame_of(opt->from);
    long last = opt->to > 0.0 ? frame_of(std::min(opt->to, song->length)) : frame_of(song->length);
    rd.state.resize(song->tracks.size());
    for (size_t i = 0; i < song->tracks.size(); i++) {
        SynTrack &tr = song->tracks[i];
        TrackState &st = rd.state[i];
        int poly = tr.polyphony > 0 ? tr.polyphony : 16;
        st.voices.assign(!tr.is_drum && tr.patch.mono ? 1 : poly, SynVoice());
        for (SynVoice &v : st.voices) v.active = false;
        st.l.assign(CHUNK, 0.0f);
        st.r.assign(CHUNK, 0.0f);
        st.dropped = 0;
        st.next = 0;
        st.side_hp = SynSvf();
        syn_svf_set(&st.side_hp, SYN_MONO_BELOW_HZ, 0.707);
        while (st.next < tr.notes.size() && frame_of(tr.notes[st.next].time) < first) st.next++;
    }
    out->first_frame = first;
    out->l.assign(last - first, 0.0f);
    out->r.assign(last - first, 0.0f);

    SynDelay delay;
    syn_delay_init(&delay, 2.0, 0.42f, 4500.0);
    SynReverb reverb;
    syn_reverb_init(&reverb, song->reverb_size, song->reverb_t60, song->reverb_damp, 0.018);
    // Below this no speaker plays anything useful: rumble there only costs headroom.
    SynLowCut lowcut[2];
    syn_lowcut_init(&lowcut[0], LOW_CUT_HZ);
    syn_lowcut_init(&lowcut[1], LOW_CUT_HZ);
    SynCompressor glue;
    // Glue, gently: it binds the mix without levelling a loud passage with a quiet one.
    syn_comp_init(&glue, -8.0, 1.3, 0.03, 0.3, 0.0);
    std::vector<float> rev_l(CHUNK), rev_r(CHUNK), del_l(CHUNK), del_r(CHUNK), wet_l(CHUNK), wet_r(CHUNK);
    std::vector<double> ml(CHUNK), mr(CHUNK);
    std::vector<float> fader(CHUNK);
    SynSvf fx_hp[2];
    for (SynSvf &f : fx_hp) {
        f = SynSvf();
        syn_svf_set(&f, SYN_MONO_BELOW_HZ, 0.707);
    }

    Pool pool;
    pool.rd = &rd;
    int threads = opt->threads > 0 ? opt->threads : 2;
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread renders too. With one thread there are no workers,
    // remaining stays 0 and the wait below returns at once.
    for (int i = 1; i < threads; i++) workers.emplace_back(worker, &pool);
    bool tty = isatty(1);
    double next_report = 0.0, total = (double)(last - first) / SYN_RATE;

    for (long c = first; c < last; c += CHUNK) {
        rd.chunk_start = c;
        // The last chunk may be short: 40000 frames give 16384, 16384 and 7232.
        rd.chunk_len = (int)std::min<long>(CHUNK, last - c);
        int n = rd.chunk_len;
        {
            std::lock_guard<std::mutex> lk(pool.m);
            // Resetting the counter is possible here because the previous chunk was waited for, so
            // no worker is still drawing from it.
            pool.next_track = 0;
            pool.remaining = threads - 1;
            pool.generation++;
        }
        pool.go.notify_all();
        work(&pool);
        {
            std::unique_lock<std::mutex> lk(pool.m);
            // Without this wait the sums could read half-rendered tracks, and the next chunk's
            // bounds would change under a running worker.
            pool.done.wait(lk, [&] { return pool.remaining == 0; });
        }
        // Fixed summing order: track by track, then the buses.
        std::fill(ml.begin(), ml.end(), 0.0);
        std::fill(mr.begin(), mr.end(), 0.0);
        std::fill(rev_l.begin(), rev_l.end(), 0.0f);
        std::fill(rev_r.begin(), rev_r.end(), 0.0f);
        std::fill(del_l.begin(), del_l.end(), 0.0f);
        std::fill(del_r.begin(), del_r.end(), 0.0f);
        double t = (double)c / SYN_RATE;
        for (int i = 0; i < n; i += SYN_CONTROL) {
            // Worked out once for all tracks and applied ahead of the sends, so a fade lets the
            // echoes and the reverb ring out.
            float g = (float)syn_db_to_gain(syn_curve_at(&song->source_db, (double)(c + i) / SYN_RATE, 0.0f));
            for (int k = i; k < n && k < i + SYN_CONTROL; k++) fader[k] = g;
        }
        for (size_t ti = 0; ti < song->tracks.size(); ti++) {
            SynTrack &tr = song->tracks[ti];
            TrackState &st = rd.state[ti];
            // The sends are read at both ends of the chunk and interpolated between. The end value
            // is the next chunk's start value, so there is no step at the border.
            float s0 = syn_curve_at(&tr.sends, t, 1.0f), s1 = syn_curve_at(&tr.sends, t + (double)n / SYN_RATE, 1.0f);
            for (int i = 0; i < n; i++) {
                float s = s0 + (s1 - s0) * i / n;
                float x = st.l[i] * fader[i], y = st.r[i] * fader[i];
                ml[i] += x;
                mr[i] += y;
                rev_l[i] += x * tr.reverb * s;
                rev_r[i] += y * tr.reverb * s;
                del_l[i] += x * tr.delay * s;
                del_r[i] += y * tr.delay * s;
            }
        }
        // Read once per chunk, at its start.
        syn_delay_time(&delay, syn_curve_at(&song->delay_time, t, 0.375f));
        syn_delay_run(&delay, del_l.data(), del_r.data(), wet_l.data(), wet_r.data(), n);
        if (song->fx_width > 0.0f) widen(&fx_hp[0], song->fx_width, wet_l.data(), wet_r.data(), n);
        for (int i = 0; i < n; i++) {
            ml[i] += wet_l[i];
            mr[i] += wet_r[i];
            // A part of the echoes also goes into the reverb. This loop must come before
            // syn_reverb_run, which writes its return over the same wet buffers.
            rev_l[i] += 0.35f * wet_l[i];
            rev_r[i] += 0.35f * wet_r[i];
        }
        syn_reverb_run(&reverb, rev_l.data(), rev_r.data(), wet_l.data(), wet_r.data(), n);
        if (song->fx_width > 0.0f) widen(&fx_hp[1], song->fx_width, wet_l.data(), wet_r.data(), n);
        for (int i = 0; i < n; i++) {
            ml[i] = syn_lowcut_run(&lowcut[0], ml[i] + wet_l[i]);
            mr[i] = syn_lowcut_run(&lowcut[1], mr[i] + wet_r[i]);
        }
        syn_comp_run(&glue, ml.data(), mr.data(), n);
        for (int i = 0; i < n; i++) {
            out->l[c - first + i] = (float)ml[i];
            out->r[c - first + i] = (float)mr[i];
        }
        if (opt->progress) progress((double)(c + n - first) / SYN_RATE, total, tty, &next_report);
    }
    {
        // Set under the lock, so a worker about to sleep can't miss it. The joins must finish
        // before pool and rd go out of scope, as the workers point to them.
        std::lock_guard<std::mutex> lk(pool.m);
        pool.quit = true;
    }
    pool.go.notify_all();
    for (std::thread &w : workers) w.join();
    if (opt->progress && tty) printf("\n");
    for (size_t ti = 0; ti < song->tracks.size(); ti++)
        if (rd.state[ti].dropped)
            printf("synth: track %s: %d notes found no free voice\n", song->tracks[ti].name.c_str(),
                   rd.state[ti].dropped);
}

// Writes a scaled copy and leaves the input alone, so syn_master can start each pass from the raw
// mix.
static void gained(const SynMix *in, SynMix *out, double gain_db)
{
    float g = (float)syn_db_to_gain(gain_db);
    out->first_frame = in->first_frame;
    out->l.resize(in->l.size());
    out->r.resize(in->r.size());
    for (size_t i = 0; i < in->l.size(); i++) {
        out->l[i] = in->l[i] * g;
        out->r[i] = in->r[i] * g;
    }
}

static SynMasterReport report(const SynMix *out, double gain_db)
{
    SynMasterReport rep;
    rep.gain_db = gain_db;
    rep.loudness = syn_loudness(out->l, out->r);
    double pl = syn_true_peak(out->l), pr = syn_true_peak(out->r);
    rep.true_peak_db = syn_gain_to_db(pl > pr ? pl : pr);
    return rep;
}

// The master's chain after the gain: the soft clipper rounds off the peaks
// that stand out of a dense passage, from SYN_CLIP_KNEE_DB under the ceiling, and
// the limiter holds the true peak at the ceiling. Rounding peaks costs little
// loudness where holding the gain down costs much, so a louder passage stays
// louder instead of being pressed level with the ones around it.
static const double CLIP_TOP_DB = 4.0;  // over the ceiling
static const double LIMIT_LOOKAHEAD = 0.003, LIMIT_RELEASE = 0.08;  // seconds

// For a ceiling of -2 dB the clipper bends from -3.5 dB towards +2 dB, and the limiter brings what
// is left over the ceiling down to it. The limiter must come last to hold the peak.
static void finish(SynMix *out, double ceiling_db)
{
    syn_clip(out->l, out->r, syn_db_to_gain(ceiling_db - SYN_CLIP_KNEE_DB), syn_db_to_gain(ceiling_db + CLIP_TOP_DB));
    syn_limit(out->l, out->r, ceiling_db, LIMIT_LOOKAHEAD, LIMIT_RELEASE);
}

SynMasterReport syn_master(const SynMix *in, SynMix *out, double target_lufs, double ceiling_db)
{
    // First guess: a mix at -20 LUFS with a target of -14 gets +6 dB.
    double gain_db = target_lufs - syn_loudness(in->l, in->r);
    // The clipper and the limiter take a little loudness away; measure and make it up.
    for (int pass = 0; pass < 3; pass++) {
        gained(in, out, gain_db);
        finish(out, ceiling_db);
        double got = syn_loudness(out->l, out->r);
        // The last pass leaves before the gain is changed, so the report names the gain that was
        // really applied. After three passes the result stands, within 0.05 LU or not.
        if (pass == 2 || (got - target_lufs < 0.05 && got - target_lufs > -0.05)) break;
        // If +6 dB gave only -14.4, the next pass uses +6.4.
        gain_db += target_lufs - got;
    }
    return report(out, gain_db);
}

SynMasterReport syn_master_fixed(const SynMix *in, SynMix *out, double gain_db, double ceiling_db)
{
    gained(in, out, gain_db);
    finish(out, ceiling_db);
    return report(out, gain_db);
}
