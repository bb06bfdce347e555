// The cue sheet: the 26 windows of the timeline, and the moments inside them
// that the pictures and the music share. The timeline dispatches from it, the
// score's tempo map and the content generator's camera paths take their times
// from it, and `nimbora-synth --cues` prints it for the soundtrack's tools.
// Plain constant data, so that the demo, the synthesizer and the content
// generator all read this one copy.
#pragma once
#include <limits>

// How the music marks a moment: a change of section that must land on it
// (a change of scene), a lesser change it may mark, or nothing.
enum CueKind { CUE_NONE, CUE_LESSER, CUE_SCENE };

// One row of the timeline: the scene runs when start < t < end (both open;
// the first row has no lower bound and the last no upper bound). cue is how
// the music marks the row's start.
struct TimelineRow {
    double start;
    double end;
    const char *scene;
    CueKind cue;
};

enum { TIMELINE_ROWS = 26 };
// A time exactly on a bound belongs to neither neighbour, so such a frame is
// only cleared.
inline constexpr TimelineRow timeline_rows[TIMELINE_ROWS] = {
    {-std::numeric_limits<double>::infinity(), 33, "drawlogo", CUE_NONE},
    {33, 41, "stage_1", CUE_SCENE},
    {41, 45, "stage_2", CUE_LESSER},
    {45, 51, "stage_3", CUE_LESSER},
    {51, 64, "stage_4", CUE_LESSER},
    {64, 69, "stage_5", CUE_LESSER},
    {69, 73.02, "stage_6", CUE_LESSER},
    {73.02, 99, "drawBalloon", CUE_LESSER},
    {99, 106, "monster_from_cave", CUE_SCENE},
    {106, 126, "monster_in_forest", CUE_LESSER},
    {126, 139, "shadow_case", CUE_LESSER},
    {139, 152, "monster_viewpoint", CUE_LESSER},
    {152, 165.5, "dramatic_event", CUE_NONE},  // the music waits for the break
    {165.5, 192, "greetings", CUE_SCENE},
    {192, 195, "balloon_escape", CUE_SCENE},
    {195, 197.6, "chase_front", CUE_LESSER},
    {197.6, 210, "sideview", CUE_LESSER},
    {210, 231, "see_the_teleport", CUE_LESSER},
    {231, 245, "go_to_the_teleport", CUE_LESSER},
    {245, 272, "explode_balloon", CUE_SCENE},
    {272, 301, "unlimited_picture_zoom", CUE_SCENE},
    {301, 308, "velk", CUE_SCENE},
    {308, 315, "dornic", CUE_LESSER},
    {315, 324, "ulvaro", CUE_LESSER},
    {324, 338, "orvalis", CUE_LESSER},
    {338, std::numeric_limits<double>::infinity(), "lumetto", CUE_SCENE},
};

// A moment inside a window.
struct CueMark {
    const char *name;
    double time;
    CueKind cue;
};

inline constexpr CueMark cue_marks[] = {
    {"wind_picture", 83.02, CUE_LESSER},    // drawBalloon measures its time from here
    {"monster_walks_off", 121, CUE_LESSER},
    {"screen_breaks", 152.88, CUE_SCENE},
    {"eye", 281.5, CUE_LESSER},             // the zoom's second pair of pictures
    {"closing_faded", 347.5, CUE_NONE},     // the closing picture has faded out
};
inline constexpr int CUE_MARKS = sizeof cue_marks / sizeof cue_marks[0];

constexpr bool cue_same_name(const char *a, const char *b)
{
    while (*a && *a == *b) a++, b++;
    return *a == *b;
}

// The row of a scene, its start and its length; a scene or mark that is not
// on the sheet fails the build where these are used in a constant.
constexpr int cue_row(const char *scene)
{
    for (int r = 0; r < TIMELINE_ROWS; r++)
        if (cue_same_name(timeline_rows[r].scene, scene)) return r;
    throw "cue sheet: no such scene";
}
constexpr double cue_start(const char *scene) { return timeline_rows[cue_row(scene)].start; }
constexpr double cue_length(const char *scene)
{
    return timeline_rows[cue_row(scene)].end - timeline_rows[cue_row(scene)].start;
}
constexpr double cue_mark(const char *name)
{
    for (int m = 0; m < CUE_MARKS; m++)
        if (cue_same_name(cue_marks[m].name, name)) return cue_marks[m].time;
    throw "cue sheet: no such mark";
}

// How the music marks time t: as a row's start or a mark, or not at all.
constexpr CueKind cue_at(double t)
{
    for (int r = 0; r < TIMELINE_ROWS; r++)
        if (timeline_rows[r].start == t) return timeline_rows[r].cue;
    for (int m = 0; m < CUE_MARKS; m++)
        if (cue_marks[m].time == t) return cue_marks[m].cue;
    return CUE_NONE;
}
