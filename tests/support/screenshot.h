// Screenshots of a window as the X server holds it (ImageMagick's import),
// and where in them the picture lies.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows from the top
    std::string file;          // the raw RGB file it was read from
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;  // from the top left corner
    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// "WxH+X+Y", as ImageMagick writes a geometry.
std::string to_string(const Rect &r);
Rect parse_rect(const std::string &text);

// import -window of the window on that display ("" for $DISPLAY), saved as
// raw RGB in dir. An empty shot when it fails.
Shot screenshot(const std::string &display, Window window, const std::string &dir);
// The smallest rectangle that holds every pixel that is not pure black.
Rect lit_box(const Shot &shot);
// How close a shot comes to a picture file of the same size, in dB; 1000
// where they are the same, -1 when it cannot be told. Taken from
// ImageMagick's normalised mean squared error, which every version prints
// alike (its PSNR of identical pictures is "inf" in some and 0 in others).
double psnr_of_shot(const Shot &shot, const std::string &picture);
