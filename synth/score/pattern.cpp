// Parsers for the step strings and chord symbols.
#include "pattern.h"

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Turns short text patterns into notes with absolute times, appended to a track. Melodies and
// drums go character by character or token by token through step_time, which counts steps of
// at.step beats from the start of a bar. Pads, arpeggios, basses and stabs first cut a chord
// string into slots, then work out pitches for each slot's symbol and lay a rhythm or index
// pattern over it. Notes pass through add, which filters and caps them; nothing here sorts them,
// so a track keeps the order of the calls. Text that can't be read is mostly reported with printf
// and skipped, and its time still passes.
static double step_time(ScorePlace at, double step)
{
    return score_bar_time(at.section, at.bar) + step * at.step * score_beat(at.section);
}

static std::vector<std::string> split(const char *text)
{
    std::vector<std::string> out;
    std::string cur;
    for (const char *p = text;; p++) {
        // The end of the string takes the same branch as a space, so the last token is flushed
        // before the loop stops. A bar line is dropped only when it stands alone: "C4 | E4" gives
        // two tokens, but in "C4|" it stays part of the token.
        if (*p == 0 || isspace((unsigned char)*p)) {
            if (!cur.empty() && cur != "|") out.push_back(cur);
            cur.clear();
            if (*p == 0) break;
        } else {
            cur += *p;
        }
    }
    return out;
}

// A rhythm's steps, one character each: spaces and bar lines only lay it out.
static std::string rhythm_steps(const char *rhythm)
{
    std::string out;
    for (const char *p = rhythm; *p; p++)
        if (*p != ' ' && *p != '|') out += *p;
    return out;
}

// Returns 0 to 11 with C as 0, or -1 when the first character is no note letter; *used is then
// left unset, so test the result before reading it.
static int pitch_class(const char *p, int *used)
{
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int c = toupper((unsigned char)p[0]);
    if (c < 'A' || c > 'G') return -1;
    int pc = base[c - 'A'];
    int n = 1;
    if (p[1] == '#') pc++, n++;
    else if (p[1] == 'b') pc--, n++;
    *used = n;
    // Adding 12 first keeps flats from going negative: Cb is 0 - 1, which becomes 11, and B# is
    // 12, which becomes 0.
    return (pc + 12) % 12;
}

// "C#4" -> 61; -1 when the token is not a note. Nothing may follow the
// octave but one accent mark: "E4F4" (two notes run together) is refused
// rather than read as E4 alone.
static int parse_note(const std::string &tok, int *len)
{
    int used;
    int pc = pitch_class(tok.c_str(), &used);
    // The order of these tests matters: used is only set when pc is valid, and tok[used] is only
    // read once it is known to lie inside the token.
    if (pc < 0 || used >= (int)tok.size() || !isdigit((unsigned char)tok[used])) return -1;
    int oct = tok[used] - '0';
    *len = used + 1;
    size_t rest = tok.size() - *len;
    if (rest > 1 || (rest == 1 && tok[*len] != '!' && tok[*len] != '?')) return -1;
    return 12 * (oct + 1) + pc;
}

// Drops notes without a positive length and caps velocity at 1, so callers may multiply accents in
// freely. There is no lower cap.
static void add(SynTrack *t, double time, double length, float pitch, float vel)
{
    if (length <= 0.0) return;
    t->notes.push_back({time, length, pitch, vel > 1.0f ? 1.0f : vel});
}

// Returns the number of steps read, with rests, ties and unreadable tokens counted, so a bad token
// doesn't shift the notes after it.
int score_melody(SynTrack *t, ScorePlace at, const char *steps, float vel, int transpose, float legato)
{
    std::vector<std::string> tok = split(steps);
    double beat = score_beat(at.section);
    int n = (int)tok.size();
    for (int i = 0; i < n; i++) {
        int len;
        int note = parse_note(tok[i], &len);
        if (note < 0) {
            if (tok[i] != "-" && tok[i] != ".") printf("synth: score: not a note: %s\n", tok[i].c_str());
            continue;
        }
        float v = vel;
        if (tok[i].size() > (size_t)len && tok[i][len] == '!') v *= 1.2f;
        if (tok[i].size() > (size_t)len && tok[i][len] == '?') v *= 0.65f;
        // Each "-" after the note adds a step: "C4 - - E4" with a step of 0.25 holds C4 for 0.75
        // beats, times legato. The outer loop still visits those dashes and skips them, because
        // parse_note refuses them.
        int hold = 1;
        while (i + hold < n && tok[i + hold] == "-") hold++;
        // A note followed directly by another glides into it on mono patches:
        // keep the gate open to the next note when legato is 1 or more.
        double dur = hold * at.step * beat * legato;
        add(t, step_time(at, i), dur, (float)(note + transpose), v);
    }
    return n;
}

// Plays the pattern `times` times end to end and returns the total number of steps. On the track
// named "kick" each hit's time is also added to song->kick_times, so renaming that track would
// stop the list from filling.
int score_drums(SynSong *song, SynTrack *t, ScorePlace at, const char *hits, float vel, int times, float pitch)
{
    std::string h = rhythm_steps(hits);
    int n = (int)h.size();
    bool kick = t->name == "kick";
    for (int rep = 0; rep < times; rep++)
        for (int i = 0; i < n; i++) {
            float v = h[i] == 'X' ? 1.0f : h[i] == 'x' ? 0.78f : h[i] == 'o' ? 0.45f : 0.0f;
            if (v == 0.0f) {
                // Reported on the first repeat only, so one bad character doesn't print once per
                // repetition.
                if (h[i] != '.' && rep == 0) printf("synth: score: not a drum hit: %c\n", h[i]);
                continue;
            }
            double time = step_time(at, rep * n + i);
            // A player never hits twice alike: up to 8 % softer, the same on every run.
            uint32_t h32 = (uint32_t)(time * 1000.0) * 2654435761u ^ (uint32_t)t->name.size() * 40503u;
            // The 16 hash bits scale the hit by 0.92 to 1. The hash takes only the time in
            // thousandths and the length of the track's name, so "kick" and "clap" are softened
            // alike when they strike together.
            v *= 1.0f - 0.08f * (float)((h32 >> 8) & 0xffff) / 65535.0f;
            add(t, time, at.step * score_beat(at.section), pitch, v * vel);
            if (kick) song->kick_times.push_back(time);
        }
    return n * times;
}

struct Quality {
    const char *name;
    // Semitones above the root, of which the first `count` are valid. The second entry is what
    // chord_third returns, so keep the third, or the tone standing in for it, in that place.
    int tones[6];
    int count;
};

// Longest names first, so "maj9" is not read as "m".
static const Quality QUALITIES[] = {
    {"7sus4", {0, 5, 7, 10}, 4}, {"madd9", {0, 3, 7, 14}, 4}, {"maj9", {0, 4, 7, 11, 14}, 5},
    {"maj7", {0, 4, 7, 11}, 4},  {"add9", {0, 4, 7, 14}, 4},  {"sus2", {0, 2, 7}, 3},
    {"sus4", {0, 5, 7}, 3},      {"m7b5", {0, 3, 6, 10}, 4},  {"dim", {0, 3, 6}, 3},
    {"m9", {0, 3, 7, 10, 14}, 5}, {"m7", {0, 3, 7, 10}, 4},   {"m6", {0, 3, 7, 9}, 4},
    {"mb9", {0, 3, 7, 13}, 4},   {"m", {0, 3, 7}, 3},         {"7b9", {0, 4, 7, 10, 13}, 5},
    {"9", {0, 4, 7, 10, 14}, 5}, {"7", {0, 4, 7, 10}, 4},     {"6", {0, 4, 7, 9}, 4},
    {"5", {0, 7}, 2},            {"", {0, 4, 7}, 3},
};

// Splits a symbol into root, quality and optional slash bass. On nullptr the outputs may be unset
// or meaningless, so callers check the result first.
static const Quality *parse_chord(const char *sym, int *root, int *bass)
{
    int used;
    *root = pitch_class(sym, &used);
    if (*root < 0) return nullptr;
    const char *q = sym + used;
    const char *slash = strchr(q, '/');
    size_t qlen = slash ? (size_t)(slash - q) : strlen(q);
    *bass = *root;
    if (slash) {
        int u2;
        int b = pitch_class(slash + 1, &u2);
        // When no note follows the slash, the root stays the bass: "C6/9" reads as C6 over C.
        if (b >= 0) *bass = b;
    }
    // The whole name must match, length included, so "m" can't catch "maj9". An empty quality, as
    // in "C" or "C/E", reaches the last entry, the major triad.
    for (const Quality &x : QUALITIES)
        if (strlen(x.name) == qlen && strncmp(x.name, q, qlen) == 0) return &x;
    return nullptr;
}

// Writes at most max notes to out and returns how many, or 0 for an unknown symbol. The slash bass
// is ignored here.
int score_chord(const char *symbol, int centre, int *out, int max)
{
    int root, bass;
    const Quality *q = parse_chord(symbol, &root, &bass);
    if (!q) {
        printf("synth: score: unknown chord %s\n", symbol);
        return 0;
    }
    int n = 0;
    for (int i = 0; i < q->count && n < max; i++) {
        int pc = (root + q->tones[i]) % 12;
        // Folds each tone into the octave from centre - 6 to centre + 5, which keeps neighbouring
        // chords close together. The second % 12 is needed because % can be negative in C++. With
        // centre 60, C major comes out as 60, 64, 55, then is sorted to 55, 60, 64.
        int note = centre - 6 + ((pc - (centre - 6)) % 12 + 12) % 12;
        out[n++] = note;
    }
    // Ascending, so arpeggio indices run upwards.
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (out[j] < out[i]) {
                int x = out[i];
                out[i] = out[j];
                out[j] = x;
            }
    return n;
}

// Finds the bass note's lowest pitch at or above low, at most 11 semitones up: "C/E" with low 36
// gives 40. An unreadable symbol gives low itself without a message.
int score_chord_bass(const char *symbol, int low)
{
    int root, bass;
    if (!parse_chord(symbol, &root, &bass)) return low;
    return low + ((bass - low) % 12 + 12) % 12;
}

// Takes the chord's second tone, so sus4 gives 5 and sus2 gives 2; an unreadable symbol falls back
// to a major third.
static int chord_third(const char *symbol)
{
    int root, bass;
    const Quality *q = parse_chord(symbol, &root, &bass);
    if (!q || q->count < 2) return 4;
    return q->tones[1] % 12;
}

// Gives 6 for chords with a diminished fifth, such as dim and m7b5, otherwise 7.
static int chord_fifth(const char *symbol)
{
    int root, bass;
    const Quality *q = parse_chord(symbol, &root, &bass);
    if (!q) return 7;
    for (int i = 0; i < q->count; i++)
        if (q->tones[i] == 6 || q->tones[i] == 7) return q->tones[i];
    return 7;
}

// The chord sounding at each chord slot, with how many slots it holds.
struct Slot {
    std::string symbol;
    int start, hold;
};

static std::vector<Slot> chord_slots(const char *chords)
{
    std::vector<Slot> out;
    std::vector<std::string> tok = split(chords);
    for (int i = 0; i < (int)tok.size(); i++) {
        if (tok[i] == "-") {
            // A dash before the first chord has nothing to extend and leaves that slot silent;
            // later chords keep their place because start is the token's index.
            if (!out.empty()) out.back().hold++;
            continue;
        }
        out.push_back({tok[i], i, 1});
    }
    return out;
}

// `beats` is the length of one chord slot. `overlap` is added after the conversion from beats, so
// it is in the unit of score_beat and doesn't follow the tempo.
void score_pad(SynTrack *t, ScorePlace at, const char *chords, double beats, int centre, float vel, bool root_below,
               double overlap)
{
    double beat = score_beat(at.section);
    for (const Slot &s : chord_slots(chords)) {
        int notes[8];
        int n = score_chord(s.symbol.c_str(), centre, notes, 8);
        if (n == 0) continue;
        double time = score_bar_time(at.section, at.bar) + s.start * beats * beat;
        double len = s.hold * beats * beat + overlap;
        for (int i = 0; i < n; i++) add(t, time, len, (float)notes[i], vel);
        // The added note lies between centre - 19 and centre - 8, so it is always under the chord,
        // whose lowest possible note is centre - 6. With a slash chord it is the slash bass, not
        // the root.
        if (root_below) add(t, time, len, (float)score_chord_bass(s.symbol.c_str(), centre - 19), vel);
    }
}

void score_arp(SynTrack *t, ScorePlace at, const char *chords, double beats, const char *order, int centre,
               float vel, float legato)
{
    double beat = score_beat(at.section);
    std::vector<std::string> idx = split(order);
    // Steps per slot, rounded so that a quotient just under a whole number doesn't lose a step.
    int per = (int)(beats / at.step + 0.5);
    int k = 0;
    for (const Slot &s : chord_slots(chords)) {
        int notes[8];
        int n = score_chord(s.symbol.c_str(), centre, notes, 8);
        if (n == 0) continue;
        double t0 = score_bar_time(at.section, at.bar) + s.start * beats * beat;
        // k runs on across chord changes, so the order pattern isn't restarted by a new chord,
        // while i starts again and sets the accent on even steps. `order` must hold at least one
        // token, since k is taken modulo its size.
        for (int i = 0; i < per * s.hold; i++, k++) {
            const std::string &o = idx[k % idx.size()];
            if (o == ".") continue;
            int j = atoi(o.c_str());
            int octave = 0;
            for (char c : o) octave += c == '+' ? 12 : (c == '_' ? -12 : 0);
            // Indices past the top of the chord climb by octaves: with three notes, 4 means
            // notes[1] + 12. Each '+' or '_' then moves it an octave up or down.
            int note = notes[j % n] + 12 * (j / n) + octave;
            add(t, t0 + i * at.step * beat, at.step * beat * legato, (float)note, vel * (i % 2 ? 0.85f : 1.0f));
        }
    }
}

void score_bass(SynTrack *t, ScorePlace at, const char *chords, double beats, const char *rhythm, int low, float vel,
                float legato)
{
    double beat = score_beat(at.section);
    std::string r = rhythm_steps(rhythm);
    int per = (int)(beats / at.step + 0.5);
    for (const Slot &s : chord_slots(chords)) {
        int root_pc, bass_pc;
        // Checked here because score_chord_bass would answer low for an unknown symbol, and that
        // would be played as a note.
        if (!parse_chord(s.symbol.c_str(), &root_pc, &bass_pc)) {
            printf("synth: score: unknown chord %s\n", s.symbol.c_str());
            continue;
        }
        int root = score_chord_bass(s.symbol.c_str(), low);
        double t0 = score_bar_time(at.section, at.bar) + s.start * beats * beat;
        for (int i = 0; i < per * s.hold; i++) {
            // Indexed from the chord's own start, so the rhythm begins anew with each chord and
            // repeats if it is shorter than the slot.
            char c = r[i % r.size()];
            int note;
            if (c == 'r') note = root;
            else if (c == 'o') note = root + 12;
            else if (c == 'f') note = root + chord_fifth(s.symbol.c_str());
            else if (c == 't') note = root + chord_third(s.symbol.c_str());
            else {
                if (c != '-' && c != '.') printf("synth: score: not a bass step: %c\n", c);
                continue;
            }
            // Ties may wrap round the end of the rhythm but stop at the chord change; a '-' on a
            // chord's first step is silent.
            int hold = 1;
            while (i + hold < per * s.hold && r[(i + hold) % r.size()] == '-') hold++;
            float v = vel * (c == 'o' ? 0.9f : 1.0f);
            add(t, t0 + i * at.step * beat, hold * at.step * beat * legato, (float)note, v);
        }
    }
}

// Places a single note directly, with its length in beats and no step grid or legato.
void score_note(SynTrack *t, int section, double bar, double beats, float pitch, float vel)
{
    add(t, score_bar_time(section, bar), beats * score_beat(section), pitch, vel);
}

void score_stabs(SynTrack *t, ScorePlace at, const char *chords, double beats, const char *rhythm, int centre,
                 float vel, float legato)
{
    double beat = score_beat(at.section);
    std::string r = rhythm_steps(rhythm);
    int per = (int)(beats / at.step + 0.5);
    for (const Slot &s : chord_slots(chords)) {
        int notes[8];
        int n = score_chord(s.symbol.c_str(), centre, notes, 8);
        // An unknown chord leaves n at 0, so the loop below still checks the rhythm's characters
        // but adds no notes.
        double t0 = score_bar_time(at.section, at.bar) + s.start * beats * beat;
        for (int i = 0; i < per * s.hold; i++) {
            char c = r[i % r.size()];
            float v = c == 'X' ? 1.0f : c == 'x' ? 0.8f : c == 'o' ? 0.5f : 0.0f;
            if (v == 0.0f) {
                if (c != '.') printf("synth: score: not a stab: %c\n", c);
                continue;
            }
            // A stab lasts one step times legato; there are no ties here, and a '-' is reported as
            // an error.
            for (int k = 0; k < n; k++) add(t, t0 + i * at.step * beat, at.step * beat * legato, (float)notes[k], vel * v);
        }
    }
}
