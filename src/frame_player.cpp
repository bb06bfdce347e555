#include "frame_player.h"

#include "glapi.h"
#include "nimbora.h"
#include "qx_time.h"

const char frame_copy_scene[] = "dramatic_event";

FramePlayer startPlayer(int fps)
{
    glScissor(0, 0, 0, 0);
    return {fps, 0};
}

double stepTime(const FramePlayer &player)
{
    return (double)player.step / player.fps;
}

// A frame clock at k / fps lands exactly on some of the timeline's bounds
// (195 s and 245 s at 60 frames a second) and on the zoom's change of
// pictures, where the timeline draws no scene and the frame would be only the
// clear colour. The demo's own clock never lands there; the frame clock nudges
// such a time into the row (or pair of pictures) it begins, rather than
// sampling every frame off its step, so every other frame stays at exactly
// k / fps. A tenth of a millisecond passes the bound also in the single
// precision the later scenes take their time in, and is far under a frame.
static const double BOUND_NUDGE = 1e-4;

double frameTimeOffTheBounds(double t)
{
    for (int row = 1; row < TIMELINE_ROWS; row++)
        if (t == timeline_rows[row].start)
            return t + BOUND_NUDGE;
    for (int m = 0; m < CUE_MARKS; m++)
        if (t == cue_marks[m].time)
            return t + BOUND_NUDGE;
    return t;
}

bool frameNeedsPixels(double t)
{
    static const int copying = timeline_row_named(frame_copy_scene);
    return copying >= 0 && timeline_row_open(copying, frameTimeOffTheBounds(t));
}

void drawPlayedFrame(double t, bool full)
{
    full = full || frameNeedsPixels(t);
    t = frameTimeOffTheBounds(t);
    if (!full)
        glEnable(GL_SCISSOR_TEST);
    holdTime(t);
    draw_nimbora();
    if (!full)
        glDisable(GL_SCISSOR_TEST);
}

void playStep(FramePlayer *player, bool full)
{
    drawPlayedFrame(stepTime(*player), full);
    player->step++;
}

void playFrameAt(FramePlayer *player, double t)
{
    while (t >= (double)(player->step + 1) / player->fps)
        playStep(player, false);
    drawPlayedFrame(t, true);
    if (t >= stepTime(*player))
        player->step++;
}
