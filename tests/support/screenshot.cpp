/*
 * Takes pictures of X windows through ImageMagick commands and measures them. screenshot asks the
 * X server for the window's size, lets import write raw RGB, and accepts the bytes only when they
 * fit that size. lit_box works on the pixels held in the Shot, while psnr_of_shot has convert read
 * shot.file again, so that file must still exist then.
 */
#include "screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

std::string to_string(const Rect &r)
{
    return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" +
           std::to_string(r.y);
}

Rect parse_rect(const std::string &text)
{
    Rect r;
    // sscanf may have filled some fields before it stopped, so a fresh Rect is returned instead of
    // r.
    if (sscanf(text.c_str(), "%dx%d+%d+%d", &r.w, &r.h, &r.x, &r.y) != 4)
        return Rect{};
    return r;
}

Shot screenshot(const std::string &display, Window window, const std::string &dir)
{
    Shot shot;
    Display *d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!d)
        return shot;
    XWindowAttributes attr;
    bool known = XGetWindowAttributes(d, window, &attr);
    XCloseDisplay(d);
    if (!known)
        return shot;
    // Numbers the files across the whole process, so later shots in the same dir do not overwrite
    // earlier ones.
    static int count;
    std::string file = dir + "/shot" + std::to_string(++count) + ".rgb";
    std::string cmd = "import " + (display.empty() ? std::string() : "-display " + display + " ") +
                      "-window " + std::to_string(window) + " -depth 8 'rgb:" + file + "'";  // dir may hold a space
    if (system(cmd.c_str()) != 0)
        return shot;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Raw RGB has no header: a 320 x 240 window must give exactly 230400 bytes. A window resized
    // since the query usually fails here.
    if (bytes.size() != (size_t)attr.width * attr.height * 3)
        return shot;
    shot.width = attr.width;
    shot.height = attr.height;
    shot.rgb = std::move(bytes);
    shot.file = file;
    return shot;
}

Rect lit_box(const Shot &shot)
{
    // The box starts inside out, so the first lit pixel sets all four edges, and x1 stays -1 when
    // there is none.
    int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
    for (int y = 0; y < shot.height; y++)
        for (int x = 0; x < shot.width; x++) {
            const uint8_t *p = &shot.rgb[((size_t)y * shot.width + x) * 3];
            if (p[0] | p[1] | p[2]) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    if (x1 < 0)
        return Rect{};
    // Both edges are inclusive, hence the + 1: lit columns 10 to 19 give a width of 10.
    return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

double psnr_of_shot(const Shot &shot, const std::string &picture)
{
    std::string cmd = "convert -size " + std::to_string(shot.width) + "x" +
                      std::to_string(shot.height) + " -depth 8 rgb:" + shot.file +
                      " png:- | compare -metric MSE - " + picture + " null: 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    char text[128] = {};
    bool read = p && fgets(text, sizeof text, p);
    if (p)
        pclose(p);
    // compare prints the error and then its normalised value in brackets; 0.001 there gives -10 *
    // log10(0.001) = 30 dB.
    const char *open = read ? strchr(text, '(') : nullptr;
    if (!open)
        return -1;
    double mse = atof(open + 1);
    return mse <= 0 ? 1000 : -10 * log10(mse);
}
