// The timeline: which scene draws at which demo time. The windows and the
// starts handed to the scenes come from the cue sheet.
#include "nimbora.h"

#include "qx_time.h"

static double start(int row) { return timeline_rows[row].start; }

// The early scenes take double times; from the monster on they take floats,
// their start as a float constant. Where a scene gets t - c, the difference
// is taken in double and only then narrowed.
void draw_nimbora()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    double t = getTimeInterval();
    // The balloon picture's time runs from its mark, to the window's end.
    const double wind = cue_mark("wind_picture");

    // Every row is tested on its own; the windows do not overlap.
    if (timeline_row_open(0, t)) drawlogo(0.0, t);
    if (timeline_row_open(1, t)) stage_1(start(1), t);
    if (timeline_row_open(2, t)) stage_2(start(2), t);
    if (timeline_row_open(3, t)) stage_3(start(3), t);
    if (timeline_row_open(4, t)) stage_4(start(4), t);
    if (timeline_row_open(5, t)) stage_5(start(5), t);
    if (timeline_row_open(6, t)) stage_6(start(6), t);
    if (timeline_row_open(7, t)) drawBalloon((float)(t - wind), (float)(timeline_rows[7].end - wind));
    if (timeline_row_open(8, t)) monster_from_cave((float)start(8), (float)t);
    if (timeline_row_open(9, t)) monster_in_forest((float)start(9), (float)t);
    if (timeline_row_open(10, t)) shadow_case((float)start(10), (float)t);
    if (timeline_row_open(11, t)) monster_viewpoint((float)start(11), (float)t);
    if (timeline_row_open(12, t)) dramatic_event((float)start(12), (float)t);
    if (timeline_row_open(13, t)) greetings();
    if (timeline_row_open(14, t)) balloon_escape((float)start(14), (float)t);
    if (timeline_row_open(15, t)) chase_front((float)start(15), (float)t);
    if (timeline_row_open(16, t)) sideview((float)start(16), (float)t);
    if (timeline_row_open(17, t)) see_the_teleport((float)start(17), (float)t);
    if (timeline_row_open(18, t)) go_to_the_teleport((float)start(18), (float)t);
    if (timeline_row_open(19, t)) explode_balloon((float)start(19), (float)t);
    if (timeline_row_open(20, t)) unlimited_picture_zoom((float)start(20), (float)t);
    if (timeline_row_open(21, t)) velk((float)(t - start(21)));
    if (timeline_row_open(22, t)) dornic((float)(t - start(22)));
    if (timeline_row_open(23, t)) ulvaro((float)(t - start(23)));
    if (timeline_row_open(24, t)) orvalis();
    if (timeline_row_open(25, t)) lumetto((float)(t - start(25)));
}
