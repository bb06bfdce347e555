// The timeline: which scene draws at which demo time. The windows and the
// starts handed to the scenes come from the cue sheet; the scene of each row
// is found through the dispatch table below, one line per row of the sheet
// in the sheet's order, so a row put in moves no other line.
#include "nimbora.h"

#include <cstdio>
#include <cstring>

#include "qx_time.h"

// The early scenes take double times; from the monster on they take floats,
// their start as a float constant. Where a scene gets t - c, the difference
// is taken in double and only then narrowed.
static void draw_logo_row(const TimelineRow &, double t) { drawlogo(0.0, t); }
static void draw_stage_1(const TimelineRow &row, double t) { stage_1(row.start, t); }
static void draw_stage_2(const TimelineRow &row, double t) { stage_2(row.start, t); }
static void draw_stage_3(const TimelineRow &row, double t) { stage_3(row.start, t); }
static void draw_stage_4(const TimelineRow &row, double t) { stage_4(row.start, t); }
static void draw_stage_5(const TimelineRow &row, double t) { stage_5(row.start, t); }
static void draw_stage_6(const TimelineRow &row, double t) { stage_6(row.start, t); }
// The balloon picture's time runs from its mark, to the window's end.
static void draw_balloon_row(const TimelineRow &row, double t)
{
    const double wind = cue_mark("wind_picture");
    drawBalloon((float)(t - wind), (float)(row.end - wind));
}
#define NIMBORA_FLOAT_ROW(scene) \
    static void draw_##scene(const TimelineRow &row, double t) { scene((float)row.start, (float)t); }
NIMBORA_FLOAT_ROW(monster_from_cave)
NIMBORA_FLOAT_ROW(monster_in_forest)
NIMBORA_FLOAT_ROW(shadow_case)
NIMBORA_FLOAT_ROW(monster_viewpoint)
NIMBORA_FLOAT_ROW(dramatic_event)
NIMBORA_FLOAT_ROW(balloon_escape)
NIMBORA_FLOAT_ROW(chase_front)
NIMBORA_FLOAT_ROW(sideview)
NIMBORA_FLOAT_ROW(see_the_teleport)
NIMBORA_FLOAT_ROW(go_to_the_teleport)
NIMBORA_FLOAT_ROW(explode_balloon)
NIMBORA_FLOAT_ROW(unlimited_picture_zoom)
static void draw_greetings(const TimelineRow &, double) { greetings(); }
static void draw_orvalis(const TimelineRow &, double) { orvalis(); }
// The credits and the closing picture count from their row's start.
#define NIMBORA_SINCE_ROW(scene) \
    static void draw_##scene(const TimelineRow &row, double t) { scene((float)(t - row.start)); }
NIMBORA_SINCE_ROW(velk)
NIMBORA_SINCE_ROW(dornic)
NIMBORA_SINCE_ROW(ulvaro)
NIMBORA_SINCE_ROW(lumetto)

static const TimelineScene timeline_scenes[] = {
    {"drawlogo", draw_logo_row},
    {"stage_1", draw_stage_1},
    {"stage_2", draw_stage_2},
    {"stage_3", draw_stage_3},
    {"stage_4", draw_stage_4},
    {"stage_5", draw_stage_5},
    {"stage_6", draw_stage_6},
    {"drawBalloon", draw_balloon_row},
    {"monster_from_cave", draw_monster_from_cave},
    {"monster_in_forest", draw_monster_in_forest},
    {"shadow_case", draw_shadow_case},
    {"monster_viewpoint", draw_monster_viewpoint},
    {"dramatic_event", draw_dramatic_event},
    {"greetings", draw_greetings},
    {"balloon_escape", draw_balloon_escape},
    {"chase_front", draw_chase_front},
    {"sideview", draw_sideview},
    {"see_the_teleport", draw_see_the_teleport},
    {"go_to_the_teleport", draw_go_to_the_teleport},
    {"explode_balloon", draw_explode_balloon},
    {"unlimited_picture_zoom", draw_unlimited_picture_zoom},
    {"velk", draw_velk},
    {"dornic", draw_dornic},
    {"ulvaro", draw_ulvaro},
    {"orvalis", draw_orvalis},
    {"lumetto", draw_lumetto},
};
static const int TIMELINE_SCENES = sizeof timeline_scenes / sizeof timeline_scenes[0];

bool timeline_table_fits(const TimelineScene *scenes, int count)
{
    for (int row = 0; row < TIMELINE_ROWS || row < count; row++) {
        const char *sheet = row < TIMELINE_ROWS ? timeline_rows[row].scene : "nothing";
        const char *table = row < count ? scenes[row].scene : "nothing";
        if (strcmp(sheet, table) != 0) {
            printf("timeline: row %d of the cue sheet is %s, but the dispatch table in timeline.cpp "
                   "has %s there\n", row + 1, sheet, table);
            return false;
        }
    }
    return true;
}

bool timeline_fits_sheet() { return timeline_table_fits(timeline_scenes, TIMELINE_SCENES); }

void draw_nimbora()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    double t = getTimeInterval();
    // Every row is tested on its own; the windows do not overlap. A table
    // shorter than the sheet (which the start-up check refuses) draws less.
    for (int row = 0; row < TIMELINE_ROWS && row < TIMELINE_SCENES; row++)
        if (timeline_row_open(row, t)) timeline_scenes[row].draw(timeline_rows[row], t);
}
