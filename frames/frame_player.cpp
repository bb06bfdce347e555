/*
 * Steps demo time on by 1 / fps, drawing in order so the state each frame leaves carries over;
 * frames whose pixels go unread are drawn under an empty scissor box.
 */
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

bool frameNeedsPixels(double t)
{
    static const int copying = timeline_row_named(frame_copy_scene);
    return copying >= 0 && timeline_row_open(copying, t);
}

void drawPlayedFrame(double t, bool full)
{
    full = full || frameNeedsPixels(t);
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
    // At 60 fps and t = 0.04 this draws steps 0 and 1; t then takes step 2's place.
    while (t >= (double)(player->step + 1) / player->fps)
        playStep(player, false);
    drawPlayedFrame(t, true);
    if (t >= stepTime(*player))
        player->step++;
}
