// The frame player: plays the demo's timeline from demo time 0 at a fixed
// step, so that everything a frame carries on to the next (the program left
// in use, the jets' restarts, the explosion's rise, the random sequence) is
// what a real run at that frame rate would have left. A frame that is only
// played to carry that state on is drawn with every fragment scissored away:
// the same calls, no rasterising. The screen-copy row is always drawn in
// full, since its copy of the frame outlives the frame. The player draws;
// reading the frame and swapping are the caller's.
#pragma once

// The scene whose frames are always drawn in full.
extern const char frame_copy_scene[];

struct FramePlayer {
    int fps;
    long step;  // the step whose frame is drawn next, at step / fps
};

// A player at demo time 0; sets the empty scissor box the played frames use.
FramePlayer startPlayer(int fps);
// The demo time of the next step.
double stepTime(const FramePlayer &player);
// Whether a frame at t (off the bounds) must be drawn in full whatever it is
// played for.
bool frameNeedsPixels(double t);
// The time a frame at t is drawn at: t, or just past it where t lies exactly
// on a timeline bound or a mark inside a row, so that it shows the row it
// begins rather than only the clear colour.
double frameTimeOffTheBounds(double t);
// Draws the frame at t (off the bounds): in full when full is true or the frame needs its
// pixels, otherwise with every fragment scissored away.
void drawPlayedFrame(double t, bool full);
// Draws the next step's frame (see drawPlayedFrame) and moves on a step.
void playStep(FramePlayer *player, bool full);
// Plays the steps before the one that holds t (each as playStep(player,
// false)), then draws the frame at t in full. That frame takes the place of
// its step's frame; a further frame in the same step is one of its own.
void playFrameAt(FramePlayer *player, double t);
