// The sections of the piece, each written once: where it starts, its bars,
// its level on the fader and how it is entered. The arrangement and the
// fader find a section by its name, so a section put in moves nothing else.
#pragma once
#include "cue_sheet.h"

// One stretch of constant tempo. Its start is where a picture changes, and
// its bars fill it exactly, so every section change falls on a downbeat: its
// tempo is whatever fits its bars into the time before the next (less a held
// breath, where it has one). The tempi are noted beside them; a groove that
// runs on over a lesser cue keeps its tempo.
//
// On the fader the calm sections sit well below the driven ones and the
// burst above all. A section is entered after a stop (everything silent, the
// reverb ringing through), after the held breath that ends the section
// before (where the scene changes, that breath is its stop), or straight on
// its downbeat.
struct ScoreSection {
    const char *name;
    double start;  // seconds
    int bars;
    int beats;     // beats to the bar
    float level;   // dB on the fader
    double stop;   // seconds of silence before the downbeat; 0 runs into it
    double hold;   // seconds of held breath after its last bar, before the next section
    double echo;   // the echo's time in beats: dotted eighths, a whole beat in the dreamy sections
};

inline constexpr ScoreSection score_sections[] = {
    // 87.3 bpm: the waving logo.
    {"logo", 0.0, 12, 4, -11, 0, 0, 1.0},
    // 120 bpm: over the forest, past the dragon, the wind; out of the logo's riser.
    {"flight", cue_start("stage_1"), 33, 4, -3, 0.2, 0, 0.75},
    // 102.9 bpm: the monster leaves the cave; the drop stops, then the blow.
    {"cave", cue_start("monster_from_cave"), 3, 4, -3, 0.2, 0, 0.75},
    // 108 bpm: the monster among the trees.
    {"forest", cue_start("monster_in_forest"), 9, 4, -1, 0, 0, 0.75},
    // 110.8 bpm: the shadow.
    {"shadow", cue_start("shadow_case"), 6, 4, -2, 0, 0, 0.75},
    // 107.6 bpm: the monster's view lands on its bar line; its bars end on
    // the held breath before the screen breaks.
    {"view", cue_start("monster_viewpoint"), 6, 4, -2, 0, 0.5, 0.75},
    // 114.1 bpm: the screen breaks after the view's breath, a beat of silence.
    {"break", cue_mark("screen_breaks"), 6, 4, -7, 0, 0, 0.75},
    // 108.7 bpm: the greetings, a reverse swell into them.
    {"greetings", cue_start("greetings"), 12, 4, -5.3, 0, 0, 0.75},
    // 160 bpm: escape and chase, after a sixteenth's catch of breath.
    {"escape", cue_start("balloon_escape"), 12, 4, -4.5, 0.14, 0, 0.75},
    // 160 bpm: the teleport comes in sight.
    {"teleport", cue_start("see_the_teleport"), 14, 4, -4.5, 0, 0, 0.75},
    // 160 bpm like the chase, towards the teleport, so the last half second
    // before the burst is a held breath.
    {"approach", cue_start("go_to_the_teleport"), 9, 4, -6, 0, 0.5, 0.75},
    // 160 bpm: the balloon bursts, after the approach's held breath.
    {"burst", cue_start("explode_balloon"), 18, 4, -4, 0, 0, 0.75},
    // 75.8 bpm: the picture zoom, a reverse swell into it.
    {"zoom", cue_start("unlimited_picture_zoom"), 3, 4, -8, 0, 0, 1.0},
    // 73.8 bpm: the eye.
    {"eye", cue_mark("eye"), 6, 4, -10, 0, 0, 1.0},
    // The credits back at the flight's 120 bpm, where every whole second is
    // a beat: the first two names, the eye's chord running into them; the
    // third name's phrase ends in a bar of two beats; the title.
    {"credits", cue_start("velk"), 7, 4, -3, 0, 0, 0.75},
    {"credits2", cue_start("ulvaro"), 9, 2, -3, 0, 0, 0.75},
    {"title", cue_start("orvalis"), 7, 4, -4.5, 0, 0, 0.75},
    // 101.1 bpm: the closing picture fades.
    {"close", cue_start("lumetto"), 4, 4, -9, 0.2, 0, 0.75},
};
inline constexpr int score_section_count = sizeof score_sections / sizeof score_sections[0];

// A section's index by its name; a name not in the table fails the build
// where this is used in a constant.
constexpr int score_section(const char *name)
{
    for (int s = 0; s < score_section_count; s++)
        if (cue_same_name(score_sections[s].name, name)) return s;
    throw "score: no such section";
}

constexpr bool score_sections_named_once()
{
    for (int s = 0; s < score_section_count; s++)
        if (score_section(score_sections[s].name) != s) return false;
    return true;
}
static_assert(score_sections_named_once(), "two sections of one name");
