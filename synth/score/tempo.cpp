// The tempo map. Each section starts where the cue sheet puts a picture
// change, and its tempo is whatever fits its bars into the time before the
// next (less a held breath, where it has one); the resulting tempi are noted
// beside them. A groove that runs on over a lesser cue keeps its tempo.
#include "score.h"

#include "cue_sheet.h"

constexpr ScoreSection score_sections[] = {
    {"logo", 0.0, 12, 4},                                 // 87.3 bpm: the waving logo
    {"flight", cue_start("stage_1"), 33, 4},              // 120 bpm: over the forest, past the dragon, the wind
    {"cave", cue_start("monster_from_cave"), 3, 4},       // 102.9 bpm: the monster leaves the cave
    {"forest", cue_start("monster_in_forest"), 9, 4},     // 108 bpm: the monster among the trees
    {"shadow", cue_start("shadow_case"), 6, 4},           // 110.8 bpm: the shadow
    // The monster's view lands on its bar line; its bars end on the held
    // breath before the screen breaks.
    {"view", cue_start("monster_viewpoint"), 6, 4, 0.5},  // 107.6 bpm: the monster's view
    {"break", cue_mark("screen_breaks"), 6, 4},           // 114.1 bpm: the screen breaks
    {"greetings", cue_start("greetings"), 12, 4},         // 108.7 bpm
    {"escape", cue_start("balloon_escape"), 12, 4},       // 160 bpm: escape and chase
    {"teleport", cue_start("see_the_teleport"), 14, 4},   // 160 bpm: the teleport comes in sight
    // 160 bpm like the chase, so the last half second before the burst is a held breath.
    {"approach", cue_start("go_to_the_teleport"), 9, 4, 0.5},  // 160 bpm: towards the teleport
    {"burst", cue_start("explode_balloon"), 18, 4},       // 160 bpm: the balloon bursts
    {"zoom", cue_start("unlimited_picture_zoom"), 3, 4},  // 75.8 bpm: the picture zoom
    {"eye", cue_mark("eye"), 6, 4},                       // 73.8 bpm: the eye
    // The credits back at the flight's 120 bpm, where every whole second is a
    // beat: the third name's phrase ends in a bar of two beats.
    {"credits", cue_start("velk"), 7, 4},                 // 120 bpm: the first two names
    {"credits2", cue_start("ulvaro"), 9, 2},              // 120 bpm: the third, in 2/4
    {"title", cue_start("orvalis"), 7, 4},                // 120 bpm: the title
    {"close", cue_start("lumetto"), 4, 4},                // 101.1 bpm: the closing picture fades
};
const int score_section_count = sizeof score_sections / sizeof score_sections[0];
constexpr double score_fade_end = cue_mark("closing_faded");
const double score_length = 351.0;

double score_section_end(int s) { return s + 1 < score_section_count ? score_sections[s + 1].start : score_fade_end; }

double score_beat(int s)
{
    const ScoreSection &sec = score_sections[s];
    return (score_section_end(s) - sec.hold - sec.start) / (sec.bars * sec.beats);
}

double score_bar_time(int s, double bar) { return score_sections[s].start + bar * score_sections[s].beats * score_beat(s); }
