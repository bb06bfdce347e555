// Finding the timeline's rows: by the demo time a window holds, or by the
// scene's name, for the programs that play the timeline frame by frame.
#include "nimbora.h"

#include <cstring>

bool timeline_row_open(int row, double t)
{
    return t > timeline_rows[row].start && t < timeline_rows[row].end;
}

int timeline_row_at(double t)
{
    for (int row = 0; row < TIMELINE_ROWS; row++)
        if (timeline_row_open(row, t))
            return row;
    return -1;
}

int timeline_row_named(const char *scene)
{
    for (int row = 0; row < TIMELINE_ROWS; row++)
        if (!strcmp(timeline_rows[row].scene, scene))
            return row;
    return -1;
}
