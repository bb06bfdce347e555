// The score's notation: a bar of every kind of line gives the notes it
// says, and a line with a mistake in it says what it could not read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "score/pattern.h"

namespace {

// A note as the line means it: in beats from the phrase's bar, the velocity
// as a range (drum hits are played up to 8 % softer).
struct Want {
    // Both count in beats of section S, beat from the start of bar BAR and beats as the sounding
    // length after any gate. The test turns them into seconds, so the table does not depend on the
    // section's tempo.
    double beat, beats;
    float pitch;
    float vel_lo, vel_hi;
};

// For writers that play at an exact velocity: the range shrinks to one value, leaving only the
// test's rounding margin of 1e-6.
Want note(double beat, double beats, float pitch, float vel) { return {beat, beats, pitch, vel, vel}; }

struct Line {
    const char *name;
    // Only score_melody and score_drums have their step count checked; the lambdas round the other
    // writers return -1 to match steps.
    std::function<int(SynSong *, SynTrack *)> write;  // returns the steps the line reports, or -1
    int steps;
    std::vector<Want> want;
    std::vector<std::string> says;  // lines printed, in order
};

const int S = 0;
// Bar 1 rather than 0, so a writer that ignored the phrase's bar would put its notes too early and
// fail.
const double BAR = 1.0;

// The beats may run past the bar's end, as 5.5 does in the bass line; they are still counted at
// the one tempo of section S.
double beat_time(double beats) { return score_bar_time(S, BAR) + beats * score_beat(S); }

// Keeps only text closed by a newline: "a\nb" gives just "a". A message printed without its
// newline would therefore be missing from the result and fail the comparison.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        out.push_back(text.substr(from, nl - from));
    return out;
}

const Line LINES[] = {
    {"melody: notes, holds, rests, accents, bars",
     [](SynSong *, SynTrack *t) { return score_melody(t, {S, BAR, 0.5}, "C4 - D#4! . | Bb3? F#5", 0.8f, 0, 0.9f); },
     6,
     {note(0.0, 1.0 * 0.9, 60, 0.8f), note(1.0, 0.5 * 0.9, 63, 0.8f * 1.2f), note(2.0, 0.5 * 0.9, 58, 0.8f * 0.65f),
      note(2.5, 0.5 * 0.9, 78, 0.8f)},
     {}},
    {"melody: transposed",
     [](SynSong *, SynTrack *t) { return score_melody(t, {S, BAR, 1.0}, "A4 -", 0.5f, -12, 1.0f); },
     2,
     {note(0.0, 2.0, 57, 0.5f)},
     {}},
    {"drums: loud, normal, ghost, repeated",
     [](SynSong *song, SynTrack *t) { return score_drums(song, t, {S, BAR, 0.25}, "X.x. | o...", 0.5f, 2, 45.0f); },
     16,
     {{0.0, 0.25, 45, 0.92f * 0.5f, 0.5f}, {0.5, 0.25, 45, 0.92f * 0.39f, 0.39f}, {1.0, 0.25, 45, 0.92f * 0.225f, 0.225f},
      {2.0, 0.25, 45, 0.92f * 0.5f, 0.5f}, {2.5, 0.25, 45, 0.92f * 0.39f, 0.39f}, {3.0, 0.25, 45, 0.92f * 0.225f, 0.225f}},
     {}},
    {"pad: chords held, extended, with the root below",
     [](SynSong *, SynTrack *t) {
         // Each chord symbol lasts 2 beats and the hold stretches Am to 4. The tones lie round 60,
         // and the added root at least an octave under that centre: 45 for A, 41 for F.
         score_pad(t, {S, BAR, 1.0}, "Am - F", 2.0, 60, 0.5f, true);
         return -1;
     },
     -1,
     {note(0, 4, 57, 0.5f), note(0, 4, 60, 0.5f), note(0, 4, 64, 0.5f), note(0, 4, 45, 0.5f), note(4, 2, 57, 0.5f),
      note(4, 2, 60, 0.5f), note(4, 2, 65, 0.5f), note(4, 2, 41, 0.5f)},
     {}},
    {"arpeggio: chord tones, a tone past the chord, an octave up, a rest",
     [](SynSong *, SynTrack *t) {
         // C round 60 is 55, 60, 64. Tone 3 is one past the chord and wraps to the first an octave
         // up, 67; "1+" is 60 + 12 = 72. The second and fourth steps play at 0.85 of the velocity,
         // and the gate halves each 0.5 beat step to 0.25.
         score_arp(t, {S, BAR, 0.5}, "C G", 2.0, "0 3 1+ .", 60, 0.6f, 0.5f);
         return -1;
     },
     -1,
     {note(0.0, 0.25, 55, 0.6f), note(0.5, 0.25, 67, 0.6f * 0.85f), note(1.0, 0.25, 72, 0.6f),
      note(2.0, 0.25, 55, 0.6f), note(2.5, 0.25, 67, 0.6f * 0.85f), note(3.0, 0.25, 71, 0.6f)},
     {}},
    {"bass: root, octave, fifth, third, holds and rests",
     [](SynSong *, SynTrack *t) {
         // The pattern lasts 4 beats and Am as long, so the second pass starts on C and is cut off
         // when the chords end at beat 6. The third follows the chord: 45 + 3 = 48 over A minor. A
         // held root sounds 2 steps * 0.5 * gate 0.5 = 0.5 beat, and the octave plays at 0.9.
         score_bass(t, {S, BAR, 0.5}, "Am - - - C -", 1.0, "r - o f t . r -", 36, 0.8f, 0.5f);
         return -1;
     },
     -1,
     {note(0.0, 0.5, 45, 0.8f), note(1.0, 0.25, 57, 0.8f * 0.9f), note(1.5, 0.25, 52, 0.8f), note(2.0, 0.25, 48, 0.8f),
      note(3.0, 0.5, 45, 0.8f), note(4.0, 0.5, 36, 0.8f), note(5.0, 0.25, 48, 0.8f * 0.9f),
      note(5.5, 0.25, 43, 0.8f)},
     {}},
    {"stabs: accented, normal, soft",
     [](SynSong *, SynTrack *t) {
         // Stabs have weights of their own: x is 0.8 and o is 0.5 of the velocity, not the drums'
         // 0.78 and 0.45.
         score_stabs(t, {S, BAR, 0.5}, "Dm", 2.0, "X.xo", 60, 0.5f, 0.5f);
         return -1;
     },
     -1,
     {note(0.0, 0.25, 57, 0.5f), note(0.0, 0.25, 62, 0.5f), note(0.0, 0.25, 65, 0.5f), note(1.0, 0.25, 57, 0.4f),
      note(1.0, 0.25, 62, 0.4f), note(1.0, 0.25, 65, 0.4f), note(1.5, 0.25, 57, 0.25f), note(1.5, 0.25, 62, 0.25f),
      note(1.5, 0.25, 65, 0.25f)},
     {}},
    {"a single note",
     [](SynSong *, SynTrack *t) {
         score_note(t, S, BAR, 3.0, 61.0f, 0.7f);
         return -1;
     },
     -1,
     {note(0.0, 3.0, 61, 0.7f)},
     {}},

    // Mistakes: what cannot be read is said, and plays nothing.
    {"melody: a token that is not a note, or a bar line glued to one",
     [](SynSong *, SynTrack *t) { return score_melody(t, {S, BAR, 1.0}, "C4 H4 D |E4 F4", 0.5f, 0, 1.0f); },
     5,
     {note(0.0, 1.0, 60, 0.5f), note(4.0, 1.0, 65, 0.5f)},
     {"synth: score: not a note: H4", "synth: score: not a note: D", "synth: score: not a note: |E4"}},
    {"melody: notes run together, a bar line or a second mark after a note",
     [](SynSong *, SynTrack *t) { return score_melody(t, {S, BAR, 1.0}, "E4F4 G4 A4| C12 B4!? D5!", 0.5f, 0, 1.0f); },
     6,
     {note(1.0, 1.0, 67, 0.5f), note(5.0, 1.0, 74, 0.5f * 1.2f)},
     {"synth: score: not a note: E4F4", "synth: score: not a note: A4|", "synth: score: not a note: C12",
      "synth: score: not a note: B4!?"}},
    {"drums: a character that is not a hit",
     [](SynSong *song, SynTrack *t) { return score_drums(song, t, {S, BAR, 1.0}, "x-X", 1.0f, 2); },
     6,
     {{0.0, 1.0, 48, 0.92f * 0.78f, 0.78f}, {2.0, 1.0, 48, 0.92f, 1.0f}, {3.0, 1.0, 48, 0.92f * 0.78f, 0.78f},
      {5.0, 1.0, 48, 0.92f, 1.0f}},
     {"synth: score: not a drum hit: -"}},
    {"pad: an unknown chord plays nothing, not even its root below",
     [](SynSong *, SynTrack *t) {
         // The unreadable chord still takes its beat, so C sounds at beat 1, and it is reported
         // once although both the tones and the root need it.
         score_pad(t, {S, BAR, 1.0}, "Hm C", 1.0, 60, 0.5f, true);
         return -1;
     },
     -1,
     {note(1, 1, 55, 0.5f), note(1, 1, 60, 0.5f), note(1, 1, 64, 0.5f), note(1, 1, 48, 0.5f)},
     {"synth: score: unknown chord Hm"}},
    {"bass: an unknown chord and an unknown step",
     [](SynSong *, SynTrack *t) {
         // The pattern runs over both chords, yet the unknown step is reported only once, after
         // the chord.
         score_bass(t, {S, BAR, 1.0}, "Cmaj8 C", 2.0, "rx", 36, 0.5f, 1.0f);
         return -1;
     },
     -1,
     {note(2.0, 1.0, 36, 0.5f)},
     {"synth: score: unknown chord Cmaj8", "synth: score: not a bass step: x"}},
    {"stabs: an unknown step",
     [](SynSong *, SynTrack *t) {
         score_stabs(t, {S, BAR, 1.0}, "C", 2.0, "x?", 60, 0.5f, 1.0f);
         return -1;
     },
     -1,
     {note(0.0, 1.0, 55, 0.4f), note(0.0, 1.0, 60, 0.4f), note(0.0, 1.0, 64, 0.4f)},
     {"synth: score: not a stab: ?"}},
};

// Notes of a chord start together, so pitch breaks the tie. This order and before_want must stay
// alike, because the sorted lists are compared index by index.
bool before(const SynNote &a, const SynNote &b) { return a.time != b.time ? a.time < b.time : a.pitch < b.pitch; }
bool before_want(const Want &a, const Want &b) { return a.beat != b.beat ? a.beat < b.beat : a.pitch < b.pitch; }

TEST(Notation, EveryKindOfLine)
{
    for (const Line &line : LINES) {
        SCOPED_TRACE(line.name);
        SynSong song;
        SynTrack track;
        track.name = "kick";  // a kick's hits also feed the sidechain
        testing::internal::CaptureStdout();
        int steps = line.write(&song, &track);
        // The capture ends before the first check, since gtest prints its failures to stdout as
        // well.
        std::vector<std::string> said = lines_of(testing::internal::GetCapturedStdout());
        EXPECT_EQ(said, line.says);
        EXPECT_EQ(steps, line.steps);

        std::vector<SynNote> got = track.notes;
        std::vector<Want> want = line.want;
        std::sort(got.begin(), got.end(), before);
        std::sort(want.begin(), want.end(), before_want);
        // A wrong count leaves the whole test, so the lines after this one go unchecked; going on
        // could index past the end of want.
        ASSERT_EQ(got.size(), want.size());
        double beat = score_beat(S);
        for (size_t i = 0; i < got.size(); i++) {
            SCOPED_TRACE("note " + std::to_string(i));
            EXPECT_NEAR(got[i].time, beat_time(want[i].beat), 1e-6);  // legato is a float
            EXPECT_NEAR(got[i].length, want[i].beats * beat, 1e-6);
            EXPECT_EQ(got[i].pitch, want[i].pitch);
            EXPECT_GE(got[i].vel, want[i].vel_lo - 1e-6f);
            EXPECT_LE(got[i].vel, want[i].vel_hi + 1e-6f);
        }
    }
}

TEST(Notation, KickHitsFeedTheSidechain)
{
    SynSong song;
    SynTrack kick, snare;
    kick.name = "kick";
    snare.name = "snare";
    score_drums(&song, &kick, {S, BAR, 1.0}, "x.x", 1.0f);
    // The snare writes into the same song, so its three hits would show in kick_times if the
    // track's name were ignored.
    score_drums(&song, &snare, {S, BAR, 1.0}, "xxx", 1.0f);
    ASSERT_EQ(song.kick_times.size(), 2u);
    EXPECT_NEAR(song.kick_times[0], beat_time(0.0), 1e-9);
    EXPECT_NEAR(song.kick_times[1], beat_time(2.0), 1e-9);
}

// Every line of the piece reads: a token the notation cannot read says so
// and plays nothing, so a silent build is one that lost no note.
TEST(Notation, TheWholeScoreReadsWithoutAMistake)
{
    SynSong song;
    testing::internal::CaptureStdout();
    score_build(&song);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A score that wrote nothing would be silent too.
    EXPECT_FALSE(song.tracks.empty());
}

struct ChordCase {
    const char *symbol;
    int centre;
    std::vector<int> notes;  // ascending, within the octave round the centre
    // The bass note in the octave from 36 to 47. A slash chord gives the note after the slash:
    // D/F# has 42, not the 38 of D.
    int bass_from_36;
};

const ChordCase CHORDS[] = {
    {"Dmaj9", 62, {57, 61, 62, 64, 66}, 38}, {"C#m7", 60, {56, 59, 61, 64}, 37}, {"Bb", 60, {58, 62, 65}, 46},
    {"A7sus4", 60, {55, 57, 62, 64}, 45},    {"D/F#", 60, {54, 57, 62}, 42},     {"Gm", 60, {55, 58, 62}, 43},
    {"E5", 60, {59, 64}, 40},                {"F#dim", 60, {54, 57, 60}, 42},
};

TEST(Notation, ChordSymbols)
{
    for (const ChordCase &c : CHORDS) {
        SCOPED_TRACE(c.symbol);
        int out[8];
        int n = score_chord(c.symbol, c.centre, out, 8);
        EXPECT_EQ(std::vector<int>(out, out + n), c.notes);
        EXPECT_EQ(score_chord_bass(c.symbol, 36), c.bass_from_36);
    }
}

TEST(Notation, UnknownChordSymbols)
{
    // H is no root here, "m7" has none at all, and "Cxyz" has a good root with an unknown ending:
    // a valid first letter is not enough.
    for (const char *symbol : {"Hm7", "Cxyz", "", "m7"}) {
        SCOPED_TRACE(symbol);
        int out[8];
        testing::internal::CaptureStdout();
        EXPECT_EQ(score_chord(symbol, 60, out, 8), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("synth: score: unknown chord ") + symbol + "\n");
    }
}

}  // namespace
