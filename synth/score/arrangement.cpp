// The arrangement: what every track plays, section by section. Keys: D major
// under the logo, a tone up to E for the flight, G minor for the monster, G
// major for the greetings, A minor for the chase, E flat (a tritone away) on
// the way into the teleport, E again for the burst, D for the dream, the
// credits and the close. The main theme returns in most of them.
#include "cue_sheet.h"
#include "instruments.h"
#include "pattern.h"

#include <utility>

// Arrangement state ----------------------------------------------------------
// The song being written; set by score_build for the routines below.
static SynSong *song;
// ---------------------------------------------------------------------------

static SynTrack *T(int i) { return &song->tracks[i]; }
static ScorePlace at(int s, double bar, double step) { return {s, bar, step}; }

// Drum helpers, one bar of sixteenths unless said otherwise.
static void beat(int track, int s, double bar, const char *hits, float vel, int bars = 1, float pitch = 48.0f)
{
    score_drums(song, T(track), at(s, bar, 0.25), hits, vel, bars, pitch);
}
static void hit(int track, int s, double bar, float vel, double beats = 1.0, float pitch = 48.0f)
{
    score_drums(song, T(track), at(s, bar, beats), "x", vel / 0.78f, 1, pitch);
}
// A riser of `bars` bars ending at `end_bar` of section s.
static void riser(int s, double end_bar, double bars, float vel)
{
    score_note(T(T_RISER), s, end_bar - bars, bars * score_sections[s].beats, 60.0f, vel);
}
static void swell(int s, double end_bar, double beats, float vel)
{
    score_note(T(T_SWELL), s, end_bar - beats / score_sections[s].beats, beats, 60.0f, vel);
}
// A downbeat that runs in without a stop: over the last `beats` beats of
// the section before, the band sinks by `db` under its swell or riser, and is
// back on the downbeat.
static void sink_into(int s, double beats, float db)
{
    double t = score_sections[s].start;
    for (int i = 0; i < T_TRACK_COUNT; i++) {
        if (i == T_RISER || i == T_SWELL || i == T_CRASH || i == T_IMPACT) continue;
        syn_curve_add(&T(i)->level, t - beats * score_beat(s - 1), 0.0f);
        syn_curve_add(&T(i)->level, t - 0.01, -db);
        syn_curve_add(&T(i)->level, t, 0.0f);
    }
}
// The downbeat of a new section: an impact and a crash.
static void landing(int s, float vel)
{
    hit(T_IMPACT, s, 0, vel, 4.0);
    hit(T_CRASH, s, 0, vel, 4.0);
}

// The main theme, eight bars of eighths over I V vi IV I V IV V (written in E).
static const char *THEME =
    "B4 - - G#4 B4 - C#5 B4 | F#4 - - - D#5 - C#5 B4 | C#5 - - B4 G#4 - E4 - | F#4 - - - - - E4 F#4 | "
    "G#4 - - B4 E5 - D#5 E5 | F#5 - - D#5 B4 - C#5 D#5 | E5 - - C#5 A4 - B4 C#5 | B4 - - - - - . .";
// Its first four bars only.
static const char *THEME_A =
    "B4 - - G#4 B4 - C#5 B4 | F#4 - - - D#5 - C#5 B4 | C#5 - - B4 G#4 - E4 - | F#4 - - - - - E4 F#4";
static const char *THEME_B =
    "G#4 - - B4 E5 - D#5 E5 | F#5 - - D#5 B4 - C#5 D#5 | E5 - - C#5 A4 - B4 C#5 | B4 - - - - - . .";
// Later statements change its rhythm. Pushed, in sixteenths: dotted notes
// across the beat, a pickup into the fifth bar; its halves.
static const char *THEME_PUSHED_A =
    "B4 - - G#4 - - B4 - - - C#5 - B4 - - - | F#4 - - - - - D#5 - - C#5 - - B4 - C#5 - | "
    "C#5 - - B4 - - G#4 - - - E4 - - - - - | F#4 - - - - - - - - - E4 - F#4 - G#4 -";
static const char *THEME_PUSHED_B =
    "G#4 - - B4 - - E5 - - - D#5 - E5 - - - | F#5 - - D#5 - - B4 - - - C#5 - D#5 - - - | "
    "E5 - - C#5 - - A4 - - - B4 - C#5 - - - | B4 - - - - - - - - - - - . . . .";
// Broad, in eighths: each bar's first note held for half of it, the rest
// running on to the next.
static const char *THEME_BROAD =
    "B4 - - - C#5 - B4 G#4 | F#4 - - - - - D#5 C#5 | C#5 - - - B4 - G#4 E4 | F#4 - - - - - - - | "
    "G#4 - B4 - E5 - - D#5 | F#5 - - - D#5 - C#5 D#5 | E5 - - - C#5 - A4 B4 | B4 - - - - - . .";

// The calm sections open the pads' and the air's filters: bright, not dull.
// They close again over the last `closing` bars, so what follows still
// arrives as a change.
static void brighten(int first, int last, float pad_octaves, float air_octaves, double closing)
{
    double t0 = score_sections[first].start, t1 = score_section_end(last);
    double t2 = score_bar_time(last, score_sections[last].bars - closing);
    for (auto [track, octaves] : {std::pair<int, float>{T_PAD, pad_octaves}, {T_AIR, air_octaves}}) {
        syn_curve_add(&T(track)->cutoff, t0, octaves);
        syn_curve_add(&T(track)->cutoff, t2, octaves);
        syn_curve_add(&T(track)->cutoff, t1, 0.0f);
    }
}

static void logo()
{
    constexpr int s = score_section("logo");
    brighten(s, s, 1.3f, 1.0f, 2);
    score_pad(T(T_PAD), at(s, 0, 1), "Dmaj9 Bm9 Gmaj9 A7sus4 Dmaj9 A/C# Bm7 Gmaj7 D/F# A Gmaj7 A7sus4", 4, 62, 0.55f,
              true, 0.2);
    score_pad(T(T_AIR), at(s, 0, 1), "Dmaj9 - Gmaj9 - Dmaj9 - Bm7 Gmaj7 D - Gmaj7 A7sus4", 4, 76, 0.5f);
    score_arp(T(T_BELL), at(s, 2, 0.5), "Gmaj9 A7sus4 Dmaj9 A/C# Bm7 Gmaj7 D/F# A Gmaj7 A7sus4", 4,
              "0 1 2 3 4 3 2 1", 74, 0.45f, 0.9f);
    score_melody(T(T_FLUTE), at(s, 4, 0.5), THEME, 0.6f, -2);
    score_bass(T(T_BASS), at(s, 4, 1), "D A/C# Bm G D/F# A G A", 4, "r---", 38, 0.38f, 0.98f);
    // A shaker with the bass, gone for the last two bars: the flight's
    // entrance brings the high end back.
    beat(T_SHAKER, s, 4, "o.x.o.x.o.x.o.xo", 0.6f, 4);
    beat(T_SHAKER, s, 8, "o.x.o.xxo.x.o.xo", 0.7f, 2);
    hit(T_TOM, s, 8, 0.25f, 1, 38);
    hit(T_TOM, s, 10, 0.3f, 1, 38);
    riser(s, 12, 1, 0.5f);
    swell(s, 12, 2, 0.6f);
}

static void flight()
{
    constexpr int s = score_section("flight");
    // Bar by bar: the groove (B0-B8, the dominant in B8), the theme from 51 s
    // (B9-B16), past the dragon (B17-B19).
    const char *groove = "E B C#m A E B C#m A B E B C#m A E B A B C#m A B";
    landing(s, 0.7f);
    // B0-B19 groove, B20-B24 breakdown, B25-B32 the drop.
    // The bar before the theme breaks: no kick, no bass, the snare rolls in.
    beat(T_KICK, s, 0, "X...X...X...X...", 0.9f, 8);
    beat(T_KICK, s, 9, "X...X...X...X...", 0.9f, 10);
    beat(T_KICK, s, 19, "X...X...X.X.X.X.", 0.9f);
    beat(T_KICK, s, 25, "X...X...X...X...", 0.95f, 7);
    beat(T_KICK, s, 32, "X...X...X.......", 0.95f);
    // The bass and the arpeggio change their figures with the theme (B9) and
    // past the dragon (B17); the arpeggio's filter opens over the first eight bars.
    const char *groove_a = "E B C#m A E B C#m A B", *groove_b = "E B C#m A E B A B", *groove_c = "C#m A B";
    // The bass enters with the hats, and climbs an octave when the flute joins the theme.
    score_bass(T(T_BASS), at(s, 4, 0.25), "E B C#m A", 4, "..r...r...r...o.", 28, 0.8f);
    score_bass(T(T_BASS), at(s, 9, 0.25), "E B C#m A", 4, "..r...r.r.r...o.", 28, 0.8f);
    score_bass(T(T_BASS), at(s, 13, 0.25), "E B A B", 4, "..r...r.r.r...o.", 40, 0.8f);
    score_bass(T(T_BASS), at(s, 17, 0.25), groove_c, 4, "r.r...r...r.r.o.", 28, 0.8f);
    score_bass(T(T_BASS), at(s, 25, 0.25), "C#m B/D# Amaj7 F#m7 E/G# G#m7 Amaj7 B", 4, "..r.r.r...r.r.o.", 28, 0.85f);
    score_pad(T(T_PAD), at(s, 0, 1), groove, 4, 64, 0.5f, false, 0.1);
    score_arp(T(T_PLUCK), at(s, 0, 0.25), groove_a, 4, "0 1 2 0+ 1 2 0+ 2 0 1 2 0+ 1+ 2 0+ 2", 67, 0.7f);
    score_arp(T(T_PLUCK), at(s, 9, 0.25), groove_b, 4, "0 . 2 0+ 1 . 0+ 2 0 1 . 0+ 1+ . 0+ 2", 67, 0.7f);
    score_arp(T(T_PLUCK), at(s, 17, 0.25), groove_c, 4, "0 1 2 0+ . 1+ 2 0+ 0 1 2 0+ . 1+ 2+ 1+", 67, 0.7f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(s, 0), 0.0f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(s, 8), 0.8f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_section_end(s) - 0.02, 0.8f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_section_end(s), 0.0f);
    // 41 s: hats and claps; 45 s: open hats and snare.
    beat(T_HAT, s, 4, "o.x.o.x.o.x.o.x.", 0.8f, 15);
    beat(T_CLAP, s, 4, "....X.......X...", 0.8f, 15);
    beat(T_OPEN_HAT, s, 6, "..X...X...X...X.", 0.6f, 13);
    beat(T_SNARE, s, 6, "....x.......x...", 0.6f, 2);
    beat(T_SNARE, s, 8, "....x.......xxXX", 0.7f);
    hit(T_CRASH, s, 4, 0.5f);
    hit(T_CRASH, s, 9, 0.7f);
    // 51 s: the theme.
    score_melody(T(T_LEAD), at(s, 9, 0.5), THEME, 0.85f);
    score_melody(T(T_FLUTE), at(s, 13, 0.5), THEME_B, 0.35f, 12);
    // 64 s: the dragon, a stab in the middle of the bar.
    score_stabs(T(T_BRASS), at(s, 15.5, 0.5), "A", 2, "X...", 60, 0.9f, 0.9f);
    hit(T_CRASH, s, 15.5, 0.8f);
    hit(T_TOM, s, 15.5, 0.9f, 1, 40);
    hit(T_TOM, s, 15.625, 0.8f, 1, 36);
    // 67-73 s: past the dragon.
    score_melody(T(T_LEAD), at(s, 17, 0.5), "E5 - - D#5 C#5 - B4 - | C#5 - - - E5 - F#5 - | D#5 - - - - - - -",
                 0.85f);
    score_stabs(T(T_BRASS), at(s, 18, 0.25), "A B", 4, "X..x..x...x.x...", 60, 0.7f);
    beat(T_SNARE, s, 19, "x.x.x.x.xxxxXXXX", 0.7f);
    beat(T_TOM, s, 18, "............x.xx", 0.7f, 1, 43);
    riser(s, 20, 1, 0.6f);
    // 73 s: the wind picture; wonder: minor to major a fourth up.
    hit(T_CRASH, s, 20, 0.6f, 4);
    score_pad(T(T_PAD), at(s, 20, 1), "C#m F# Amaj7 B B7sus4", 4, 64, 0.55f, true, 0.3);
    score_pad(T(T_AIR), at(s, 20, 1), "C#m F# Amaj7 B -", 4, 76, 0.5f);
    score_arp(T(T_BELL), at(s, 20, 0.5), "C#m F# Amaj7 B B7sus4", 4, "0 1 2 3 2 3 1 2", 76, 0.5f, 0.9f);
    score_melody(T(T_FLUTE), at(s, 20, 0.5),
                 "G#4 - - C#5 E5 - - - | F#5 - - E5 C#5 - A#4 - | C#5 - - - B4 - A4 - | B4 - - - - - - - |"
                 " D#5 - - - F#5 - - -",
                 0.7f);
    // A soft kick from the third bar of it, so the pad breathes with it; none
    // in the bar before the drop.
    beat(T_KICK, s, 22, "X.......X.......", 0.5f, 2);
    beat(T_SNARE, s, 24, "x...x...x.x.xxxx", 0.55f);
    riser(s, 25, 2, 0.5f);
    // 83 s: the drop, the theme on the big saws.
    hit(T_CRASH, s, 25, 0.9f, 4);
    hit(T_IMPACT, s, 25, 0.5f, 4);
    beat(T_HAT, s, 25, "xoxoxoxoxoxoxoxo", 0.8f, 8);
    beat(T_CLAP, s, 25, "....X.......X...", 0.9f, 7);
    beat(T_OPEN_HAT, s, 25, "..X...X...X...X.", 0.7f, 8);
    // The theme over new chords: the burst will take it further.
    // Its second half lifts: the pad and the arpeggio an octave up.
    const char *reharm_a = "C#m B/D# Amaj7 F#m7", *reharm_b = "E/G# G#m7 Amaj7 B";
    score_pad(T(T_PAD), at(s, 25, 1), reharm_a, 4, 64, 0.55f, false, 0.1);
    score_pad(T(T_PAD), at(s, 29, 1), reharm_b, 4, 76, 0.5f, false, 0.1);
    score_arp(T(T_PLUCK), at(s, 25, 0.25), reharm_a, 4, "0 1 2 0+ 1 2 0+ . 0 1 2 0+ 1+ 2 0+ .", 67, 0.75f);
    score_arp(T(T_PLUCK), at(s, 29, 0.25), reharm_b, 4, "0 1 2 0+ 1 2 0+ . 0 1 2 0+ 1+ 2 0+ .", 79, 0.7f);
    for (auto [bar, half] : {std::pair<int, const char *>{25, THEME_PUSHED_A}, {29, THEME_PUSHED_B}}) {
        score_melody(T(T_SUPERSAW), at(s, bar, 0.25), half, 0.85f);
        score_melody(T(T_LEAD), at(s, bar, 0.25), half, 0.6f, 12);
    }
    beat(T_SNARE, s, 32, "........xxxxXXXX", 0.8f);
}

static void cave()
{
    constexpr int s = score_section("cave");
    hit(T_IMPACT, s, 0, 0.6f, 4);
    score_pad(T(T_DARK_PAD), at(s, 0, 1), "Gm Eb D", 4, 55, 0.75f, false, 0.3);
    // The reese an octave over the forest's, its drive carrying the weight:
    // the blow is the impact's.
    score_bass(T(T_REESE), at(s, 0, 1), "Gm Eb D", 4, "r---", 38, 0.6f, 0.98f);
    // The toms on D, over the reese; the dark pad open, so the cave's
    // growl is heard in its harmonics.
    for (int b = 0; b < 3; b++) {
        hit(T_TOM, s, b, 0.9f, 1, 50);
        hit(T_TOM, s, b + 0.5, 0.75f, 1, 50);
    }
    for (int t : {T_DARK_PAD, T_BRASS, T_REESE}) {
        syn_curve_add(&T(t)->cutoff, score_bar_time(s, 0), 1.5f);
        syn_curve_add(&T(t)->cutoff, score_bar_time(s, 3) - 0.02, 1.5f);
        syn_curve_add(&T(t)->cutoff, score_bar_time(s, 3), 0.0f);
    }
    score_pad(T(T_BRASS), at(s, 0, 1), "Gm Eb D", 4, 62, 0.65f);
    beat(T_KICK, s, 2, "X..x....X..x....", 0.7f);
    swell(s, 3, 4, 0.7f);
}

// The monster's theme in G minor, over Gm Eb Cm D.
static const char *MONSTER =
    "G4 - - - - - Bb4 A4 | Bb4 - - - G4 - Eb4 - | C5 - - - Eb5 - D5 C5 | D5 - - - F#4 - A4 -";

static void forest()
{
    constexpr int s = score_section("forest");
    const char *prog = "Gm Eb Cm D Gm Eb Cm D D";
    // The cave sinks under its swell, so the forest lands on its downbeat.
    sink_into(s, 2, 8.0f);
    hit(T_CRASH, s, 0, 0.9f, 4);
    // The fourth bar breathes, without kick and bass, before the monster's theme.
    beat(T_KICK, s, 0, "X..X......X.....", 1.0f);
    beat(T_KICK, s, 1, "X..X......X.....", 0.8f, 2);
    beat(T_KICK, s, 4, "X..X......X.....", 0.8f, 4);
    beat(T_KICK, s, 8, "X..X......X.X.XX", 0.8f);
    beat(T_TOM, s, 3, "..........x.x.xx", 0.7f, 1, 41);
    beat(T_SNARE, s, 0, "........X.......", 0.9f, 8);
    beat(T_CLAP, s, 0, "........X.......", 0.7f, 9);
    beat(T_SNARE, s, 8, "........X...xxXX", 0.9f);
    beat(T_HAT, s, 0, "x.x.x.x.x.x.x.x.", 0.6f, 9);
    score_bass(T(T_REESE), at(s, 0, 0.25), "Gm Eb Cm", 4, "r..r..r.r.o.r...", 26, 0.85f);
    score_bass(T(T_REESE), at(s, 4, 0.25), "Gm Eb Cm D", 4, "r..r..r.r.o.r...", 26, 0.85f);
    score_bass(T(T_REESE), at(s, 8, 0.25), "D", 4, "r.r.r.o.r.r.o.o.", 26, 0.85f);
    score_pad(T(T_DARK_PAD), at(s, 0, 1), prog, 4, 55, 0.7f, false, 0.2);
    score_stabs(T(T_BRASS), at(s, 4, 0.25), "Gm Eb Cm D D", 4, "X.....x...x.....", 58, 0.7f, 0.7f);
    score_melody(T(T_LEAD), at(s, 4, 0.5), MONSTER, 0.8f, -12);
    score_melody(T(T_LEAD), at(s, 8, 0.5), "D5 - - - C5 - Bb4 A4", 0.8f, -12);
}

static void shadow()
{
    constexpr int s = score_section("shadow"), v = score_section("view");
    // 126-139 s: held tension under the shadow; 139 s: the monster's view, full weight.
    hit(T_CRASH, s, 0, 0.6f, 4);
    beat(T_KICK, s, 0, "X.........X.....", 0.9f, 6);
    beat(T_HAT, s, 0, "xoxoxoxoxoxoxoxo", 0.6f, 6);
    beat(T_RIM, s, 0, "........x.....o.", 0.7f, 6);
    score_arp(T(T_PLUCK), at(s, 0, 0.25), "Gm - Eb - Cm D", 4, "0 1 2 1 0 1 2 0+ 0 1 2 1 0+ 2 1 2", 62, 0.5f);
    score_bass(T(T_REESE), at(s, 0, 1), "Gm - Eb - Cm D", 4, "r-r-", 26, 0.6f, 0.95f);
    score_pad(T(T_DARK_PAD), at(s, 0, 1), "Gm - Eb - Cm D", 4, 55, 0.5f, false, 0.2);
    // Under the shadow the flute recalls the theme as the chase will turn it,
    // in minor: the monster's episode and the chase share it.
    score_melody(T(T_FLUTE), at(s, 0, 0.5),
                 "D5 - - Bb4 D5 - Eb5 D5 | Bb4 - - - G5 - F5 Eb5 | D5 - - C5 Bb4 - F4 - | C5 - - - - - Bb4 C5 | "
                 "Eb5 - - - D5 - C5 - | D5 - - - - - - -",
                 0.65f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(s, 0), -1.0f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(v, 0), 0.8f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(v, 6), 0.0f);
    const char *prog = "Gm Eb Cm D Gm D";
    hit(T_CRASH, v, 0, 0.9f, 4);
    hit(T_IMPACT, v, 0, 0.45f, 4);
    // The bar before the saws take the theme up has no kick, the bass held under it.
    beat(T_KICK, v, 0, "X..X..X...X.....", 1.0f, 3);
    beat(T_KICK, v, 4, "X..X..X...X.....", 1.0f);
    beat(T_KICK, v, 5, "X..X..X...X.X.X.", 1.0f);
    beat(T_SNARE, v, 0, "........X.......", 1.0f, 5);
    beat(T_CLAP, v, 0, "........X.......", 0.8f, 5);
    beat(T_SNARE, v, 5, "x.x.x.x.xxxxXXXX", 0.85f);
    beat(T_HAT, v, 0, "x.x.x.x.x.x.x.x.", 0.7f, 6);
    beat(T_OPEN_HAT, v, 0, "..x...x...x...x.", 0.5f, 5);
    score_bass(T(T_REESE), at(v, 0, 0.25), "Gm Eb Cm", 4, "r..r..r.r.o.r.f.", 26, 0.9f);
    score_bass(T(T_REESE), at(v, 3, 1), "D", 4, "r---", 26, 0.8f, 0.95f);
    score_bass(T(T_REESE), at(v, 4, 0.25), "Gm D", 4, "r..r..r.r.o.r.f.", 26, 0.9f);
    score_pad(T(T_DARK_PAD), at(v, 0, 1), prog, 4, 55, 0.65f, false, 0.2);
    score_stabs(T(T_BRASS), at(v, 0, 0.25), prog, 4, "X.....x...x...x.", 58, 0.8f, 0.7f);
    score_melody(T(T_SUPERSAW), at(v, 0, 0.5), MONSTER, 0.7f);
    score_melody(T(T_LEAD), at(v, 0, 0.5), MONSTER, 0.75f, -12);
    score_melody(T(T_SUPERSAW), at(v, 4, 0.5), "G5 - - - Bb5 - A5 G5 | F#5 - - - A5 - D6 -", 0.75f);
    riser(v, 6, 2, 0.9f);
}

static void broken()
{
    constexpr int s = score_section("break");
    // The screen breaks: one blow, then the stabs stutter and sag.
    hit(T_IMPACT, s, 0, 0.6f, 4);
    hit(T_KICK, s, 0, 1.0f);
    score_stabs(T(T_BRASS), at(s, 0, 1), "Gmb9", 4, "X...", 55, 1.0f, 0.6f);
    double b = 1.0, gap = 0.5;
    for (int k = 0; k < 14; k++) {
        int notes[6];
        int n = score_chord("Gmb9", 55, notes, 6);
        for (int i = 0; i < n; i++) score_note(T(T_BRASS), s, b, gap * 2.0, (float)(notes[i] - k * 0.5f), 0.7f - k * 0.03f);
        b += gap / 4.0;
        gap *= 0.86;
    }
    score_pad(T(T_DARK_PAD), at(s, 0, 1), "Gmb9 - Ebmaj7 - D7sus4 D", 4, 55, 0.6f, false, 0.5);
    score_pad(T(T_AIR), at(s, 2, 1), "Ebmaj7 - D7sus4 D", 4, 74, 0.45f);
    beat(T_KICK, s, 2, "X..x............", 0.5f, 2);
    hit(T_TOM, s, 1.5, 0.8f, 1, 45);
    hit(T_TOM, s, 1.75, 0.6f, 1, 43);
    score_bass(T(T_REESE), at(s, 2, 1), "Eb - D -", 4, "r---", 43, 0.35f, 0.98f);
    beat(T_SNARE, s, 5, "........x.x.xxxx", 0.4f);
    swell(s, 6, 4, 0.7f);
}

static void greetings()
{
    constexpr int s = score_section("greetings");
    const char *prog = "G Em C D G Em C D G Em C E7";
    sink_into(s, 4, 15.0f);
    hit(T_CRASH, s, 0, 0.7f, 4);
    beat(T_KICK, s, 0, "X.....x.X.......", 0.85f, 11);
    beat(T_KICK, s, 11, "X.....x.X...X.X.", 0.85f);
    beat(T_RIM, s, 0, "....x.......x..o", 0.8f, 4);
    beat(T_CLAP, s, 4, "....X.......X...", 0.75f, 7);
    beat(T_SNARE, s, 11, "....x.........xX", 0.7f);
    beat(T_HAT, s, 0, "x.ox.ox.x.ox.ox.", 0.75f, 12);
    beat(T_OPEN_HAT, s, 4, "..............x.", 0.5f, 8);
    score_stabs(T(T_EPIANO), at(s, 0, 0.25), prog, 4, "..x...x...x...x.", 64, 0.7f, 0.7f);
    score_bass(T(T_BASS), at(s, 0, 0.25), "G Em C D G Em C D", 4, "r..r..f.o..r.t..", 31, 0.75f);
    score_bass(T(T_BASS), at(s, 8, 0.25), "G Em C E7", 4, "r.rr..f.o.rr.t.o", 31, 0.75f);
    score_pad(T(T_PAD), at(s, 0, 1), prog, 4, 67, 0.35f);
    const char *tune =
        "D5 . B4 . G4 A4 B4 . | E5 - D5 . B4 . G4 . | A4 - B4 C5 - B4 A4 . | F#4 - - A4 D5 - - . | "
        "D5 . B4 . G4 A4 B4 D5 | E5 - G5 . F#5 E5 D5 . | C5 - E5 D5 - C5 B4 A4 | G#4 - - - B4 - D5 -";
    score_melody(T(T_BELL), at(s, 4, 0.5), tune, 0.7f);
    score_melody(T(T_FLUTE), at(s, 4, 0.5), tune, 0.65f, -12);
}

static const char *CHASE =
    "E5 - - C5 E5 - F5 E5 | C5 - - - A5 - G5 F5 | E5 - - D5 C5 - G4 - | D5 - - - - - B4 D5 | "
    "E5 - - C5 A5 - G5 A5 | C6 - - A5 F5 - G5 A5 | F5 - - D5 A4 - D5 E5 | E5 - - - G#5 - B5 -";

// The chase's figures: hats, open hats, bass and arpeggio, a new set every
// eight bars at most; without a bass line the arpeggio climbs an octave.
struct ChaseFigure {
    const char *hat, *open_hat, *bass, *arp;
};
static const ChaseFigure CHASE_FIGURES[] = {
    {"xoxoxoxoxoxoxoxo", "..x.......x.....", "r.ro.rr.r.ro.rro", "0 1 2 1 0+ 1 2 1 0 1 2 1 0+ 2 1+ 2"},
    {"x.xox.xox.xox.xo", "..x...x...x...x.", "r..o.rr.r..o.r.o", "0 1 2 1 0+ . 2 1 0 1 2 1 0+ . 1+ 2"},
    {"xxoxxxoxxxoxxxox", "......x.......x.", "r.ro.r.or.ro.r.o", "0+ 2 1 0 0+ 2 1 0 0+ 2 1 . 0+ 2 1+ ."},
    {"x.x.x.x.x.x.x.x.", "..x...x...x...x.", "r-.or-.or-.or.ro", "0 2 1+ 2 0+ 2 1+ 2 . 2 1+ 2 0+ 2 1+ 2"},
    {"x.x.x.x.x.x.x.x.", "..x.....", nullptr, "0+ 1+ 2+ 1+ 0++ 1+ 2+ 1+ 0+ 1+ 2+ 1+ 0++ 2+ 1++ 2+"},
};

// Every fourth bar ends in a fill; with `breath` the last bar has no kick,
// before a turn of the phrase.
static void chase_groove(int s, double bar, int bars, const char *prog, int figure, bool breath = false,
                         int bass_up = 0)
{
    const ChaseFigure &f = CHASE_FIGURES[figure];
    for (int b = 0; b < bars; b++) {
        bool fill = b % 4 == 3;
        if (!f.bass) {  // no bass, no kick: a break
            beat(T_SNARE, s, bar + b, fill ? "....X.......X.xx" : "....X.......X...", 0.8f);
            continue;
        }
        if (breath && b == bars - 1) {
            beat(T_SNARE, s, bar + b, "....X...x.x.xxXX", 0.85f);
            continue;
        }
        beat(T_KICK, s, bar + b, fill ? "X.....X.X...X.X." : "X.....X.X.....X.", 1.0f);
        beat(T_SNARE, s, bar + b, fill ? "....X.......X.xx" : "....X.......X...", 0.9f);
    }
    beat(T_HAT, s, bar, f.hat, 0.8f, bars);
    beat(T_OPEN_HAT, s, bar, f.open_hat, 0.5f, bars);
    if (f.bass) score_bass(T(T_REESE), at(s, bar, 0.25), prog, 4, f.bass, 33 + bass_up, 0.85f, 0.8f);
    score_arp(T(T_PLUCK), at(s, bar, 0.25), prog, 4, f.arp, 69, 0.65f);
}

static void escape()
{
    constexpr int s = score_section("escape");
    // 192 s: away at full tilt; 195 s: the chase rushes past, a fill marks it.
    landing(s, 0.9f);
    const char *prog = "Am F C G Am F C G Am F Am G";
    // At the side view the bass drops out for two bars, and comes back an
    // octave up; the last four bars turn to a new figure under a counter-line.
    chase_groove(s, 0, 4, "Am F C G", 0);
    chase_groove(s, 4, 2, "Am F", 4);
    chase_groove(s, 6, 2, "C G", 0, false, 12);
    chase_groove(s, 8, 4, "Am F Am G", 1);
    syn_curve_add(&T(T_REESE)->cutoff, score_bar_time(s, 0) - 0.2, 0.0f);  // held since the cave
    syn_curve_add(&T(T_REESE)->cutoff, score_bar_time(s, 0), -0.8f);
    syn_curve_add(&T(T_REESE)->cutoff, score_bar_time(s, 2), 0.0f);
    syn_curve_add(&T(T_REESE)->cutoff, score_bar_time(s, 8), 0.6f);
    syn_curve_add(&T(T_REESE)->cutoff, score_bar_time(s, 12) - 0.02, 1.2f);
    syn_curve_add(&T(T_REESE)->cutoff, score_bar_time(s, 12), 0.0f);
    // The arpeggio's filter opens slowly over the first eight bars.
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(s, 0), -0.6f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(s, 8), 0.3f);
    score_pad(T(T_PAD), at(s, 0, 1), prog, 4, 64, 0.5f);
    // The pad's filter opens over the last four bars, under a call on
    // the lead that the brass answers.
    syn_curve_add(&T(T_PAD)->cutoff, score_bar_time(s, 8), 0.0f);
    syn_curve_add(&T(T_PAD)->cutoff, score_bar_time(s, 12) - 0.02, 1.5f);
    syn_curve_add(&T(T_PAD)->cutoff, score_bar_time(s, 12), 0.0f);
    score_stabs(T(T_BRASS), at(s, 2, 0.25), "C G Am F C G", 4, "X..x..x...x..x..", 60, 0.75f, 0.6f);
    score_melody(T(T_LEAD), at(s, 8, 0.5), "A5 - - C6 - - E6 - | D6 - C6 - . . . . | A5 - - C6 - - E6 - | D6 - - - B5 - . .",
                 0.7f);
    score_stabs(T(T_BRASS), at(s, 8, 0.25), "Am F Am G", 4, "........X..x..x.", 60, 0.75f, 0.6f);
    beat(T_TOM, s, 1, "..........x.x.xx", 0.8f, 1, 45);
    hit(T_CRASH, s, 2, 0.8f, 4);
    beat(T_TOM, s, 3, "..........x.x.xx", 0.7f, 1, 43);  // the side view
    beat(T_SNARE, s, 11, "........xxxxXXXX", 0.7f);
}

static void teleport()
{
    constexpr int s = score_section("teleport");
    hit(T_CRASH, s, 0, 0.9f, 4);
    const char *prog = "Am F C G Am F Dm E";
    // Halfway through the theme the kick and the bass stop for a bar.
    chase_groove(s, 0, 3, "Am F C", 2);
    chase_groove(s, 3, 1, "G", 4);
    chase_groove(s, 4, 4, "Am F Dm E", 2, true);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(s, 14) - 0.01, 0.3f);
    score_pad(T(T_PAD), at(s, 0, 1), prog, 4, 64, 0.45f);
    score_melody(T(T_LEAD), at(s, 0, 0.5), CHASE, 0.9f);
    score_melody(T(T_SUPERSAW), at(s, 0, 0.5), CHASE, 0.6f, -12);
    const char *bridge = "F G Em Am F G";
    hit(T_CRASH, s, 8, 0.8f, 4);
    chase_groove(s, 8, 6, bridge, 3);
    score_pad(T(T_PAD), at(s, 8, 1), bridge, 4, 64, 0.5f);
    score_stabs(T(T_BRASS), at(s, 8, 0.25), bridge, 4, "X..x..x...x..x..", 60, 0.7f, 0.6f);
    score_melody(T(T_LEAD), at(s, 8, 0.5),
                 "A5 - - - G5 - F5 - | G5 - - - B5 - D6 - | B5 - - - G5 - E5 - | A5 - - - - - - - |"
                 " F5 - A5 - C6 - A5 - | B5 - - - D6 - - -",
                 0.9f);
    score_arp(T(T_BELL), at(s, 8, 0.5), bridge, 4, "0+ 1+ 2+ 1+", 76, 0.4f, 0.8f);
    beat(T_SNARE, s, 13, "x.x.x.x.xxxxXXXX", 0.7f);
    swell(s, 14, 4, 0.8f);
}

static void approach()
{
    constexpr int s = score_section("approach");
    // Into space, a tritone away: the kick and the bass fall away under pads
    // and a floating arpeggio, a snare roll and a riser build from the sixth
    // bar, and the burst lands with both.
    hit(T_CRASH, s, 0, 0.6f, 4);
    hit(T_IMPACT, s, 0, 0.4f, 4);
    // The last bar climbs a semitone to B, the dominant of the burst's E.
    const char *prog = "Ebmaj7 Cm7 Abmaj7 Bb Ebmaj7 Cm7 Abmaj7 Bb B";
    // Still driven: sixteenth hats, claps and a rolling tom figure keep the
    // chase's pace over the floating harmony.
    beat(T_HAT, s, 0, "xoxoxoxoxoxoxoxo", 0.5f, 9);
    beat(T_CLAP, s, 0, "....x.......x...", 0.6f, 6);
    beat(T_TOM, s, 0, "x..x..x...x..x..", 0.45f, 6, 40);
    beat(T_SNARE, s, 5, "x.......x.......", 0.5f);
    beat(T_SNARE, s, 6, "x...x...x...x...", 0.6f);
    beat(T_SNARE, s, 7, "x.x.x.x.x.x.x.x.", 0.7f);
    beat(T_SNARE, s, 8, "xxxxxxxxXXXXXXXX", 0.8f);
    score_pad(T(T_PAD), at(s, 0, 1), prog, 4, 63, 0.55f, true, 0.1);
    score_pad(T(T_AIR), at(s, 0, 1), prog, 4, 75, 0.5f);
    score_arp(T(T_PLUCK), at(s, 0, 0.25), prog, 4, "0 1 2 3 0+ 1+ 2+ 3+ 0++ 3+ 2+ 1+ 0+ 3 2 1", 63, 0.6f);
    score_arp(T(T_BELL), at(s, 0, 0.5), prog, 4, "0+ 2+ 1+ 3+", 75, 0.35f, 0.8f);
    score_melody(T(T_SUPERSAW), at(s, 0, 0.5),
                 "G5 - - - - - Bb5 - | G5 - - - Eb5 - - - | C5 - - - Eb5 - Ab5 - | F5 - - - - - - - |"
                 " G5 - - - Bb5 - Eb6 - | D6 - - - C6 - Bb5 - | C6 - - - Eb6 - - - | D6 - - - - - - - | D#6 - - - F#5 - B5 -",
                 0.7f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(s, 0), -1.2f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(s, 9), 1.0f);
    syn_curve_add(&T(T_PLUCK)->cutoff, score_bar_time(s, 9) + 0.01, 0.0f);
    riser(s, 9, 3, 0.9f);
}

static void burst()
{
    constexpr int s = score_section("burst");
    // The climax: the theme on everything in E with a line against it on the
    // brass; a bar without kick turns it a tone up, to F sharp, where it is
    // heard again over new chords and comes home on its tonic.
    landing(s, 1.0f);
    const char *home = "E B C#m A E B A C#7sus4";
    const char *up = "D#m C#/F Bmaj7 G#m7 F#/A# A#m7 Bmaj7 C#";
    const char *end = "F# F#";
    // The climax is loud because it is full: the kick and the bass at full
    // weight, the low mids filled by the pad's roots and the dark pad.
    beat(T_KICK, s, 0, "X...X...X...X...", 0.95f, 7);
    beat(T_KICK, s, 8, "X...X...X...X...", 0.95f, 9);
    beat(T_KICK, s, 17, "X...X...X.X.XXXX", 0.95f);
    beat(T_CLAP, s, 0, "....X.......X...", 0.8f, 7);
    beat(T_CLAP, s, 8, "....X.......X...", 0.8f, 10);
    beat(T_SNARE, s, 0, "....x.......x...", 0.6f, 7);
    beat(T_SNARE, s, 7, "x...x...x.x.xxxx", 0.75f);
    beat(T_SNARE, s, 8, "....x.......x..o", 0.6f, 9);
    beat(T_SNARE, s, 17, "x.x.x.x.xxxxXXXX", 0.85f);
    beat(T_HAT, s, 0, "xoxoxoxoxoxoxoxo", 0.85f, 8);
    beat(T_HAT, s, 8, "x.xxx.xxx.xxx.xo", 0.85f, 8);
    beat(T_HAT, s, 16, "xoxoxoxoxoxoxoxo", 0.85f, 2);
    beat(T_OPEN_HAT, s, 0, "..X...X...X...X.", 0.7f, 7);
    beat(T_OPEN_HAT, s, 8, "..X...X...X...XX", 0.7f, 10);
    beat(T_TOM, s, 7, "........x.x.xxxx", 0.7f, 1, 43);
    hit(T_CRASH, s, 8, 1.0f, 4);
    hit(T_IMPACT, s, 8, 0.5f, 4);
    hit(T_CRASH, s, 16, 0.9f, 4);
    score_bass(T(T_BASS), at(s, 0, 0.25), home, 4, "..r.r.r...r.r.o.", 28, 1.0f);
    score_bass(T(T_BASS), at(s, 8, 0.25), up, 4, "r.r.r.r.r.r.r.o.", 28, 1.0f);
    score_bass(T(T_BASS), at(s, 16, 0.25), end, 4, "r...r...r.r.o.o.", 28, 1.0f);
    score_pad(T(T_PAD), at(s, 0, 1), home, 4, 64, 0.55f, true, 0.1);
    score_pad(T(T_PAD), at(s, 8, 1), up, 4, 66, 0.55f, true, 0.1);
    score_pad(T(T_DARK_PAD), at(s, 0, 1), home, 4, 52, 0.7f, false, 0.1);
    score_pad(T(T_DARK_PAD), at(s, 8, 1), up, 4, 54, 0.7f, false, 0.1);
    score_pad(T(T_PAD), at(s, 16, 1), "F#add9 -", 4, 66, 0.6f, true, 0.1);
    score_arp(T(T_PLUCK), at(s, 0, 0.25), home, 4, "0 1 2 0+ 1 2 0+ 2 0 1 2 0+ 1+ 2 0+ 2", 67, 0.7f);
    score_arp(T(T_PLUCK), at(s, 8, 0.25), up, 4, "0 2 1+ . 2 1+ 0++ . 0 2 1+ 0+ . 1+ 0+ 2", 69, 0.7f);
    score_arp(T(T_PLUCK), at(s, 16, 0.25), end, 4, "0 1 2 0+ 1+ 2+ 0++ 2+ 1+ 0+ 2 1 0+ 2 1 0", 69, 0.7f);
    score_melody(T(T_SUPERSAW), at(s, 0, 0.5), THEME, 0.9f);
    score_melody(T(T_LEAD), at(s, 0, 0.5), THEME, 0.6f);
    // The reese under the bass, for the low mids.
    score_bass(T(T_REESE), at(s, 0, 1), home, 4, "r-r-", 40, 0.6f, 0.9f);
    score_bass(T(T_REESE), at(s, 8, 1), up, 4, "r-r-", 40, 0.6f, 0.9f);
    // Against the theme: long notes moving the other way.
    const char *counter =
        "G#4 - - - - - - - | F#4 - - - A4 - B4 - | C#5 - - - B4 - G#4 - | A4 - - - C#5 - - - | "
        "B4 - - - - - E5 - | D#5 - - - F#5 - - - | E5 - - - C#5 - - - | F5 - - - G#5 - - -";
    score_melody(T(T_BRASS), at(s, 0, 0.5), counter, 0.55f, -12);
    score_melody(T(T_FLUTE), at(s, 0, 0.5), counter, 0.6f, 12);
    // A tone up, broader.
    score_melody(T(T_SUPERSAW), at(s, 8, 0.5), THEME_BROAD, 0.9f, 14);
    score_melody(T(T_LEAD), at(s, 8, 0.5), THEME_BROAD, 0.65f, 2);
    score_arp(T(T_BELL), at(s, 8, 0.5), up, 4, "0+ 1+ 2+ 1+", 78, 0.35f, 0.8f);
    score_stabs(T(T_BRASS), at(s, 8, 0.25), up, 4, "X..x..x...x..x..", 62, 0.6f, 0.6f);
    score_melody(T(T_SUPERSAW), at(s, 16, 0.5), "C#6 - - - A#5 - G#5 A#5 | F#5 - - - - - - -", 0.9f);
    score_melody(T(T_LEAD), at(s, 16, 0.5), "F#5 - - - C#5 - D#5 C#5 | A#4 - - - - - - -", 0.8f);
}

static void zoom()
{
    constexpr int s = score_section("zoom"), e = score_section("eye");
    brighten(s, e, 1.3f, 1.0f, 0.05);
    // Dreamy and spacious: no drums, long tails. After the climax the new
    // section has to be heard to begin on its downbeat, not when the burst
    // stops: a deep impact and a struck chord mark it.
    swell(score_section("burst"), 18, 4, 0.8f);
    sink_into(s, 2, 18.0f);
    hit(T_IMPACT, s, 0, 0.9f, 4);
    score_stabs(T(T_CHIME), at(s, 0, 1), "Dmaj9", 4, "X...", 74, 0.9f, 2.0f);
    score_pad(T(T_PAD), at(s, 0, 1), "Dmaj7 Bm9 Gmaj9", 4, 62, 0.5f, true, 0.3);
    score_pad(T(T_AIR), at(s, 0, 1), "Dmaj9 - Gmaj9", 4, 76, 0.55f);
    score_arp(T(T_BELL), at(s, 0, 0.5), "Dmaj7 Bm9 Gmaj9", 4, "0 1 2 3 4 3 2 1", 74, 0.5f, 0.9f);
    const char *prog = "Em9 A7sus4 Dmaj9 Bm9 Gmaj9 A7sus4";
    beat(T_KICK, e, 0, "X..x............", 0.55f, 6);
    score_bass(T(T_BASS), at(e, 0, 1), prog, 4, "r---", 38, 0.45f, 0.98f);
    score_pad(T(T_PAD), at(e, 0, 1), prog, 4, 62, 0.5f, false, 0.3);
    score_pad(T(T_AIR), at(e, 0, 1), prog, 4, 76, 0.5f);
    score_arp(T(T_BELL), at(e, 0, 0.5), prog, 4, "0 1 2 3 4 3 2 1", 74, 0.45f, 0.9f);
    score_melody(T(T_FLUTE), at(e, 0, 1), "B4 - - A4 | E5 - - - | F#5 - - E5 | D5 - - - | D5 - E5 F#5 | E5 - - -",
                 0.65f);
    beat(T_SHAKER, s, 1, "x.......x.......", 0.5f, 2);
    beat(T_SHAKER, e, 0, "o.x.o.x.o.x.o.x.", 0.6f, 4);
    beat(T_SHAKER, e, 4, "o.xoo.x.o.xoo.xx", 0.7f, 2);
    riser(e, 6, 1, 0.45f);
    for (int t : {T_PAD, T_AIR, T_BELL, T_FLUTE}) {
        syn_curve_add(&T(t)->sends, score_bar_time(s, 0) - 0.01, 1.0f);
        syn_curve_add(&T(t)->sends, score_bar_time(s, 0), 1.8f);
        syn_curve_add(&T(t)->sends, score_bar_time(e, 6) - 0.01, 1.8f);
        syn_curve_add(&T(t)->sends, score_bar_time(e, 6), 1.0f);
    }
}

// The credits' band under every name: a crash on its downbeat, the kick and
// the rim over its first `kit_bars` bars and the hats over `hat_bars`, the
// e-piano's offbeat stabs, the bass and the pad over that name's chords.
struct CreditsBand {
    float crash;
    const char *kick, *rim;
    int kit_bars, hat_bars;
    float bass, pad;
    int bass_low;
};
static void credits_band(int section, const char *chords, const CreditsBand &b)
{
    hit(T_CRASH, section, 0, b.crash, 4);
    beat(T_KICK, section, 0, b.kick, 0.8f, b.kit_bars);
    beat(T_RIM, section, 0, b.rim, 0.7f, b.kit_bars);
    beat(T_HAT, section, 0, "x.x.x.x.x.x.x.xo", 0.55f, b.hat_bars);
    score_stabs(T(T_EPIANO), at(section, 0, 0.25), chords, 4, "x.....x...x.....", 62, 0.65f, 1.6f);
    score_bass(T(T_BASS), at(section, 0, 0.25), chords, 4, "r.....r...r...t.", b.bass_low, b.bass);
    score_pad(T(T_PAD), at(section, 0, 1), chords, 4, 64, b.pad, false, 0.1);
}

static void credits()
{
    // 301-338 s: warm, with the theme once more, in D, back at the flight's
    // tempo. No stop before it: the eye's last chord sinks under its riser
    // into the first name.
    constexpr int c1 = score_section("credits");
    sink_into(c1, 4, 16.0f);
    hit(T_IMPACT, c1, 0, 0.4f, 4);
    const char *names = "Dmaj7 Gmaj7 A7sus4 D A/C# Bm7 Gmaj7";
    credits_band(c1, names, {0.6f, "X.......X.......", "....x.......x...", 7, 3, 0.5f, 0.35f, 38});
    beat(T_HAT, c1, 3, "x.xox.x.x.xox.xo", 0.55f, 4);
    score_melody(T(T_FLUTE), at(c1, 3, 0.5), THEME_A, 0.7f, -2);
    // 315 s: the third name, in bars of two beats; the last is a pickup
    // without kick into the title.
    constexpr int c2 = score_section("credits2");
    // The bass an octave up under the third name, lighter, before the title.
    const char *third = "D/F# A Gmaj7 A7sus4";
    credits_band(c2, third, {0.5f, "X.......X.x.....", "....x.......x..o", 4, 4, 0.5f, 0.35f, 46});
    beat(T_OPEN_HAT, c2, 0, "..............x.", 0.4f, 4);
    beat(T_SNARE, c2, 8, "x.x.xxxx", 0.55f);
    beat(T_TOM, c2, 8, "....x.x.", 0.5f, 1, 45);
    score_melody(T(T_BASS), at(c2, 8, 0.5), "A2 - B2 C#3", 0.7f);
    score_melody(T(T_FLUTE), at(c2, 0, 0.5), THEME_B, 0.7f, -2);
    // 324 s: the title, the theme on the saws.
    constexpr int s = score_section("title");
    const char *prog = "Dmaj7 A/C# Bm7 Gmaj7 Em7 A7sus4 A7";
    credits_band(s, prog, {0.8f, "X.......X.x.....", "....x.......x...", 6, 7, 0.7f, 0.5f, 38});
    beat(T_CLAP, s, 0, "....X.......X...", 0.7f, 6);
    beat(T_OPEN_HAT, s, 0, "..x...x...x...x.", 0.45f, 6);
    beat(T_SNARE, s, 6, "....x...x.x.xxxx", 0.5f);
    // The theme's last statement pushed, as in the drop.
    score_melody(T(T_SUPERSAW), at(s, 0, 0.25), THEME_PUSHED_A, 0.7f, 10);
    score_melody(T(T_LEAD), at(s, 0, 0.25), THEME_PUSHED_A, 0.6f, -2);
    score_arp(T(T_BELL), at(s, 0, 0.5), prog, 4, "0+ 1+ 2+ 3+", 74, 0.4f, 0.8f);
    score_melody(T(T_SUPERSAW), at(s, 4, 0.5), "G5 - - F#5 E5 - D5 - | E5 - - - - - - - | C#5 - - - E5 - - -", 0.7f);
    score_melody(T(T_LEAD), at(s, 4, 0.5), "G4 - - F#4 E4 - D4 - | E4 - - - - - C#4 - | A4 - - - G4 - - -", 0.6f);
    swell(s, 7, 4, 0.6f);
}

static void close()
{
    constexpr int s = score_section("close");
    // The closing picture: the drums stop, the last chords fade with it.
    hit(T_CRASH, s, 0, 0.5f, 4);
    hit(T_IMPACT, s, 0, 0.3f, 4);
    score_pad(T(T_PAD), at(s, 0, 1), "Gmaj9 A7sus4 Dmaj9 -", 4, 62, 0.55f, false, 0.0);
    score_pad(T(T_AIR), at(s, 0, 1), "Gmaj9 A7sus4 Dmaj9 -", 4, 74, 0.5f);
    score_arp(T(T_EPIANO), at(s, 0, 0.5), "Gmaj9 A7sus4 Dmaj9 -", 4, "0 1 2 3 4 3 2 1", 62, 0.5f, 1.5f);
    score_bass(T(T_BASS), at(s, 0, 1), "G A D -", 4, "r---", 47, 0.3f, 0.98f);
    score_melody(T(T_FLUTE), at(s, 0, 0.5), "F#5 - - - E5 - D5 - | E5 - - - - - A4 - | D5 - - - - - - - | - - - - - - - -",
                 0.6f);
}

// Moves of the fader inside a section, at a bar: the flight's breakdown sits
// well under its drop; the greetings' last bar draws back before the chase.
static constexpr struct {
    int section;
    double bar;
    float level;
} moves[] = {{score_section("flight"), 20, -5.5f},
             {score_section("flight"), 25, -3.5f},
             {score_section("greetings"), 11, -11.0f}};

static void fader_step(SynCurve *f, double t, float from, float to, double stop)
{
    if (stop > 0.0) {
        syn_curve_add(f, t - stop - 0.025, from);
        syn_curve_add(f, t - stop, from - 30.0f);
        syn_curve_add(f, t - 0.004, from - 30.0f);
    } else {
        syn_curve_add(f, t - 0.02, from);
    }
    syn_curve_add(f, t, to);
}

// The fader: each section at its level, entered as its record says. The
// fader moves in the last 20 ms before a change (4 ms after a stop), so the
// step lands with the downbeat and never clicks. In the close it reaches
// silence as the picture does; the reverb rings out after.
static void section_levels()
{
    SynCurve *f = &song->source_db;
    float level = score_sections[0].level;
    syn_curve_add(f, 0.0, level);
    for (int s = 1; s < score_section_count; s++) {
        double t = score_sections[s].start;
        double stop = score_sections[s].stop;
        if (cue_at(t) == CUE_SCENE && score_sections[s - 1].hold > 0.0) stop = score_sections[s - 1].hold;
        for (const auto &m : moves)
            if (m.section == s - 1) {
                fader_step(f, score_bar_time(m.section, m.bar), level, m.level, 0.0);
                level = m.level;
            }
        fader_step(f, t, level, score_sections[s].level, stop);
        level = score_sections[s].level;
    }
    double t = score_sections[score_section("close")].start;
    syn_curve_add(f, t + 4.0, level - 3.0f);
    syn_curve_add(f, t + 7.5, level - 12.0f);
    syn_curve_add(f, score_fade_end - 0.3, level - 40.0f);
    syn_curve_add(f, score_fade_end, -120.0f);
}

// The echo's time follows the tempo, in each section's beats.
static void delay_times()
{
    for (int s = 0; s < score_section_count; s++) {
        double t = score_sections[s].start;
        float d = (float)(score_sections[s].echo * score_beat(s));
        syn_curve_add(&song->delay_time, t, d);
        syn_curve_add(&song->delay_time, score_section_end(s) - 0.001, d);
    }
}

void score_build(SynSong *out)
{
    song = out;
    score_instruments(song);
    song->length = score_length;
    song->reverb_size = 1.0;
    song->reverb_t60 = 2.6;
    song->reverb_damp = 7500.0;
    song->fx_width = 1.0f;
    // Fade the pad in under the logo.
    syn_curve_add(&T(T_PAD)->level, 0.0, -14.0f);
    syn_curve_add(&T(T_PAD)->level, 6.0, 0.0f);
    logo();
    flight();
    cave();
    forest();
    shadow();
    broken();
    greetings();
    escape();
    teleport();
    approach();
    burst();
    zoom();
    credits();
    close();
    delay_times();
    section_levels();
}
