// The timeline: which scene draws at which demo time.
#include "nimbora.h"

#include <cmath>

#include "qx_time.h"

// ---- the timeline's rows ----
// Open windows: a time exactly on a bound belongs to neither neighbour, so
// such a frame is only cleared.
const TimelineRow timeline_rows[TIMELINE_ROWS] = {
    {-INFINITY, 33, "drawlogo"},
    {33, 41, "stage_1"},
    {41, 45, "stage_2"},
    {45, 51, "stage_3"},
    {51, 64, "stage_4"},
    {64, 69, "stage_5"},
    {69, 73.02, "stage_6"},
    {73.02, 99, "drawBalloon"},
    {99, 106, "monster_from_cave"},
    {106, 126, "monster_in_forest"},
    {126, 139, "shadow_case"},
    {139, 152, "monster_viewpoint"},
    {152, 165.5, "dramatic_event"},
    {165.5, 192, "greetings"},
    {192, 195, "balloon_escape"},
    {195, 197.6, "chase_front"},
    {197.6, 210, "sideview"},
    {210, 231, "see_the_teleport"},
    {231, 245, "go_to_the_teleport"},
    {245, 272, "explode_balloon"},
    {272, 301, "unlimited_picture_zoom"},
    {301, 308, "velk"},
    {308, 315, "dornic"},
    {315, 324, "ulvaro"},
    {324, 338, "orvalis"},
    {338, INFINITY, "lumetto"},
};

static bool open_window(int row, double t)
{
    return t > timeline_rows[row].start && t < timeline_rows[row].end;
}

// The early scenes take double times; from the monster on they take floats,
// their start as a float constant. Where a scene gets t - c, the difference
// is taken in double and only then narrowed.
void draw_nimbora()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    double t = getTimeInterval();

    // Every row is tested on its own; the windows do not overlap.
    if (open_window(0, t)) drawlogo(0.0, t);
    if (open_window(1, t)) stage_1(33.0, t);
    if (open_window(2, t)) stage_2(41.0, t);
    if (open_window(3, t)) stage_3(45.0, t);
    if (open_window(4, t)) stage_4(51.0, t);
    if (open_window(5, t)) stage_5(64.0, t);
    if (open_window(6, t)) stage_6(69.0, t);
    if (open_window(7, t)) drawBalloon((float)(t - 83.02), 15.98f);
    if (open_window(8, t)) monster_from_cave(99.0f, (float)t);
    if (open_window(9, t)) monster_in_forest(106.0f, (float)t);
    if (open_window(10, t)) shadow_case(126.0f, (float)t);
    if (open_window(11, t)) monster_viewpoint(139.0f, (float)t);
    if (open_window(12, t)) dramatic_event(152.0f, (float)t);
    if (open_window(13, t)) greetings();
    if (open_window(14, t)) balloon_escape(192.0f, (float)t);
    if (open_window(15, t)) chase_front(195.0f, (float)t);
    if (open_window(16, t)) sideview(197.6f, (float)t);
    if (open_window(17, t)) see_the_teleport(210.0f, (float)t);
    if (open_window(18, t)) go_to_the_teleport(231.0f, (float)t);
    if (open_window(19, t)) explode_balloon(245.0f, (float)t);
    if (open_window(20, t)) unlimited_picture_zoom(272.0f, (float)t);
    if (open_window(21, t)) velk((float)(t - 301));
    if (open_window(22, t)) dornic((float)(t - 308));
    if (open_window(23, t)) ulvaro((float)(t - 315));
    if (open_window(24, t)) orvalis();
    if (open_window(25, t)) lumetto((float)(t - 338));
}
