// Writing notes the way a tracker does: strings of steps for melodies and
// drums, chord symbols for harmony, placed at a bar of a section.
#pragma once
#include "score.h"

// Where a phrase starts: a section, a bar in it and the length of one step in beats.
struct ScorePlace {
    int section;
    double bar;
    double step;  // beats per step
};

// Melody: whitespace-separated steps. "C4" (C4 = 60), "F#3", "Bb5" start a
// note, "-" holds it, "." rests, a "|" of its own is ignored. A trailing "!"
// accents a note, "?" softens it. Anything else glued to a note, a bar line
// too, is not read and says so: mind literals joined across lines.
// Returns the number of steps.
int score_melody(SynTrack *t, ScorePlace at, const char *steps, float vel, int transpose = 0,
                 float legato = 0.92f);

// Drums: one character a step. 'X' loud, 'x' normal, 'o' ghost, '.' rest;
// spaces and '|' are ignored. The pattern repeats `times` times. `pitch`
// tunes toms. Every hit of a track named "kick" also dips the sidechain.
int score_drums(SynSong *song, SynTrack *t, ScorePlace at, const char *hits, float vel, int times = 1,
                float pitch = 48.0f);

// The pitches of a chord symbol ("Dmaj9", "C#m7", "Bb", "A7sus4", "D/F#"),
// each tone placed in the octave nearest `centre`. Returns the count.
int score_chord(const char *symbol, int centre, int *out, int max);
// The bass note of a chord symbol (its root, or the note after '/') in the
// octave starting at `low`.
int score_chord_bass(const char *symbol, int low);

// Chords held for `beats` each; symbols separated by spaces, "-" extends the
// previous chord. `centre` places the voicing; `root_below` adds the root an
// octave under the voicing.
void score_pad(SynTrack *t, ScorePlace at, const char *chords, double beats, int centre, float vel,
               bool root_below = false, double overlap = 0.0);

// An arpeggio over chords held `beats` each: `order` lists chord-tone
// indices per step ("0 1 2 1", "+" adds an octave to the step's tone, e.g. "0+"), at `step` beats.
void score_arp(SynTrack *t, ScorePlace at, const char *chords, double beats, const char *order, int centre,
               float vel, float legato = 0.6f);

// Bass line: per step 'r' root, 'o' root an octave up, 'f' fifth, 't' the
// chord's third, '-' hold, '.' rest; `rhythm` repeats under every chord
// (each `beats` long) from the octave at `low`.
void score_bass(SynTrack *t, ScorePlace at, const char *chords, double beats, const char *rhythm, int low,
                float vel, float legato = 0.85f);

// A single note `beats` long.
void score_note(SynTrack *t, int section, double bar, double beats, float pitch, float vel);

// Chord stabs: under each chord (held `beats`), a chord at every 'x' ('X'
// accented, 'o' soft) of `rhythm`, one character per step.
void score_stabs(SynTrack *t, ScorePlace at, const char *chords, double beats, const char *rhythm, int centre,
                 float vel, float legato = 0.5f);
