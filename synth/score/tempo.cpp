// The tempo map. Each section's tempo is whatever fits its bars into the time
// between two picture changes; the resulting tempi are noted beside them.
#include "score.h"

const ScoreSection score_sections[] = {
    {"logo", 0.0, 12, 4},         // 87.3 bpm: the waving logo
    {"flight", 33.0, 33, 4},      // 120 bpm: over the forest, past the dragon, the wind
    {"cave", 99.0, 3, 4},         // 102.9 bpm: the monster leaves the cave
    {"forest", 106.0, 9, 4},      // 108 bpm: the monster among the trees
    {"shadow", 126.0, 12, 4},     // 107.1 bpm: the shadow, the monster's view
    {"break", 152.88, 6, 4},      // 114.1 bpm: the screen breaks
    {"greetings", 165.5, 12, 4},  // 108.7 bpm
    {"escape", 192.0, 12, 4},     // 160 bpm: escape and chase
    {"teleport", 210.0, 14, 4},   // 160 bpm: the teleport comes in sight
    {"approach", 231.0, 9, 4},    // 154.3 bpm: towards the teleport
    {"burst", 245.0, 18, 4},      // 160 bpm: the balloon bursts
    {"zoom", 272.0, 3, 4},        // 75.8 bpm: the picture zoom
    {"eye", 281.5, 6, 4},         // 73.8 bpm: the eye
    {"credits", 301.0, 6, 4},     // 102.9 bpm: the first two names
    {"credits2", 315.0, 4, 4},    // 106.7 bpm: the third
    {"title", 324.0, 6, 4},       // 102.9 bpm: the title
    {"close", 338.0, 4, 4},       // 101.1 bpm: the closing picture fades
};
const int score_section_count = sizeof score_sections / sizeof score_sections[0];
const double score_fade_end = 347.5;
const double score_length = 351.0;

double score_section_end(int s) { return s + 1 < score_section_count ? score_sections[s + 1].start : score_fade_end; }

double score_beat(int s)
{
    const ScoreSection &sec = score_sections[s];
    return (score_section_end(s) - sec.start) / (sec.bars * sec.beats);
}

double score_bar_time(int s, double bar) { return score_sections[s].start + bar * score_sections[s].beats * score_beat(s); }
