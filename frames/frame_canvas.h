// The picture the frame renderer draws and hands on: a frame of any size
// holding the scenes' 4:3 picture, as large as it fits, centred, black bars
// on the other two sides (a 1920 x 1080 frame holds it 1440 x 1080 between
// two bars). With supersampling the picture is drawn N times larger in each
// direction and each N x N block filtered down to one pixel, so edges come
// out smooth. A picture drawn at any size other than the window's is drawn
// into a framebuffer object of its own, so the screen need not hold it.
#pragma once
#include <cstdint>

enum { CANVAS_MAX_SUPERSAMPLE = 4, CANVAS_MAX_SIDE = 16384 };

struct Canvas {
    int width, height;             // the frame handed on
    int pic_x, pic_y, pic_w, pic_h;  // the picture inside it, from the top left
    int supersample;               // 1: drawn at the picture's own size
    int draw_w, draw_h;            // what GL draws: the picture times supersample
};

// Works out the canvas for a width x height frame drawn at supersample. A
// frame too small or too large to draw gives false.
bool planCanvas(int width, int height, int supersample, Canvas *canvas);

// Makes the drawing target current for the frame window's context, whose
// window is window_w x window_h: the window itself when the drawing is its
// size, a framebuffer object otherwise. Sets the viewport to the drawing
// and the scale of sizes in pixels to the drawing's height. Prints one line
// and returns false when GL cannot make the target.
bool openCanvas(const Canvas &canvas, int window_w, int window_h);
void closeCanvas();

// Reads the frame just drawn (before the swap), filters it down and frames
// it: channels 3 (RGB) or 4 (RGBA, alpha 255), top row first when top_first,
// else bottom row first as GL reads them. out holds width * height * channels.
void readCanvas(const Canvas &canvas, uint8_t *out, int channels, bool top_first);
