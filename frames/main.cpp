// nimbora-frames: plays the demo's timeline on a frame clock and writes the
// frames at the asked demo times as PNG pictures.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame_canvas.h"
#include "frame_player.h"
#include "frame_progress.h"
#include "frame_video.h"
#include "frame_window.h"
#include "glapi.h"
#include "label_font.h"
#include "nimbora.h"
#include "png_write.h"

enum { FRAME_W = 1024, FRAME_H = 768 };
// A tile is a quarter of the frame each way, 256 x 192; the 4 x 4 filter in put_tile depends on
// that ratio.
enum { TILE_W = FRAME_W / 4, TILE_H = FRAME_H / 4, TILE_GAP = 4, LABEL_BAND = 12, SHEET_COLS = 6 };
static const int FRAME_PNG_LEVEL = 3;  // frames are many: speed over size

static const char usage_text[] =
    "usage: nimbora-frames [--fps N] [--size WxH] [--supersample N] [--out DIR T...]\n"
    "       nimbora-frames [--fps N] --sheet FILE.png\n"
    "       nimbora-frames --video FILE.mp4 [--fps 30] [--size WxH] [--supersample N]\n"
    "Run from the demo's directory (data/ and shaders/ beside it), with a display.\n"
    "Plays the timeline from demo time 0 at a fixed step, so every frame sees the\n"
    "state a real run at that frame rate would have left, and writes its frames.\n"
    "  --out DIR T...    write DIR/T.png for each demo time T (seconds, T >= 0),\n"
    "                    named exactly as T is written: 16.png, 150.5.png\n"
    "  --sheet FILE.png  write a contact sheet: one labelled frame from the middle\n"
    "                    of each of the 26 timeline rows\n"
    "  --video FILE.mp4  capture the whole demo, every frame in full, with the\n"
    "                    soundtrack: H.264 and AAC in an MP4 file, made by ffmpeg;\n"
    "                    it ends where data/" NIMBORA_SOUNDTRACK_FILE " ends\n"
    "  --fps N           frames per second of the play-through (default 60;\n"
    "                    a video is made at 60 or 30)\n"
    "  --size WxH        frames of that size (default 1024x768): the 4:3 picture\n"
    "                    as large as it fits, centred, black bars beside it\n"
    "                    (1920x1080 holds it 1440x1080)\n"
    "  --supersample N   draw the picture N times larger each way (1 to 4) and\n"
    "                    filter it down, for smooth edges (default 1)\n"
    "  --help            this text\n"
    "A frame at a time off the step takes the place of the step's frame before it,\n"
    "so the number of frames drawn is that of a real run.\n";

// One picture to take: a frame for --out, or a tile of the sheet.
struct Shot {
    double t;
    std::string name;  // the time as written (--out), or the tile's label
    // Otherwise the timeline row counted from 0, which also picks the cell on the sheet.
    int tile;          // -1 for --out
    std::string dir;   // where --out writes it
};

static const char soundtrack_path[] = "data/" NIMBORA_SOUNDTRACK_FILE;

// ---- the run's state ----
static const char *sheet_path;
static const char *video_path;
static std::vector<Shot> shots;
static Canvas canvas;  // the frames' size and the picture inside them
// The frame last read back, RGB with the top row first; shots at the same time all take their
// picture from it.
static std::vector<uint8_t> frame_rgb;
static std::vector<uint8_t> sheet_rgb;
static int sheet_w, sheet_h;

static bool parse_time(const char *text, double *t)
{
    char *end;
    errno = 0;
    *t = strtod(text, &end);
    // Refuses empty text, trailing characters, overflow, infinities, NaN and negative times.
    return end != text && *end == '\0' && errno == 0 && std::isfinite(*t) && *t >= 0;
}

// A whole number from lo to hi.
static bool parse_whole(const char *text, long lo, long hi, int *n)
{
    char *end;
    long v = strtol(text, &end, 10);
    // Text without digits reads as 0 and is refused only because callers pass a lo of 1. A number
    // too big for long comes back as LONG_MAX or LONG_MIN, which falls outside the ranges used
    // here.
    if (*end || v < lo || v > hi)
        return false;
    *n = (int)v;
    return true;
}

// "WxH", two whole numbers.
static bool parse_size(const char *text, int *w, int *h)
{
    char *end;
    errno = 0;
    long a = strtol(text, &end, 10);
    if (end == text || *end != 'x' || errno)
        return false;
    const char *second = end + 1;
    long b = strtol(second, &end, 10);
    // The cap of 65535 keeps the int products in planCanvas, such as height * 4, in range;
    // planCanvas then applies the tighter limit on what is drawn.
    if (end == second || *end || errno || a < 1 || b < 1 || a > 65535 || b > 65535)
        return false;
    *w = (int)a;
    *h = (int)b;
    return true;
}

// The time inside each row that its tile shows: the middle of the window; the
// first row opens at 0 for this purpose and the last (which has no end) is
// shown 5 s in, halfway through the closing picture's fade.
static double sheet_time(int row)
{
    double start = std::max(timeline_rows[row].start, 0.0);
    double end = std::isfinite(timeline_rows[row].end) ? timeline_rows[row].end : start + 10;
    return (start + end) / 2;
}

static void add_sheet_shots()
{
    // Rounded up, so a part-filled last line still gets its space: 26 rows in 6 columns give (26 +
    // 5) / 6 = 5 lines, and a sheet of 1564 x 1044 pixels.
    int rows = (TIMELINE_ROWS + SHEET_COLS - 1) / SHEET_COLS;
    sheet_w = SHEET_COLS * (TILE_W + TILE_GAP) + TILE_GAP;
    sheet_h = rows * (TILE_H + LABEL_BAND + TILE_GAP) + TILE_GAP;
    // The dark grey stays visible in the gaps and behind the labels.
    sheet_rgb.assign((size_t)sheet_w * sheet_h * 3, 24);
    for (int row = 0; row < TIMELINE_ROWS; row++) {
        char label[80];
        snprintf(label, sizeof label, "%d %s %g", row + 1, timeline_rows[row].scene,
                 sheet_time(row));
        shots.push_back({sheet_time(row), label, row, ""});
    }
}

// Shrinks the frame in frame_rgb into its cell on the sheet. The indexing assumes a frame of
// exactly FRAME_W x FRAME_H, which main ensures by refusing any other size, or supersampling,
// together with --sheet.
static void put_tile(const Shot &shot)
{
    int x0 = TILE_GAP + (shot.tile % SHEET_COLS) * (TILE_W + TILE_GAP);
    int y0 = TILE_GAP + (shot.tile / SHEET_COLS) * (TILE_H + LABEL_BAND + TILE_GAP);
    for (int y = 0; y < TILE_H; y++)
        for (int x = 0; x < TILE_W; x++)
            for (int c = 0; c < 3; c++) {
                int sum = 0;  // a 4 x 4 box filter
                for (int dy = 0; dy < 4; dy++)
                    for (int dx = 0; dx < 4; dx++)
                        sum += frame_rgb[((size_t)(4 * y + dy) * FRAME_W + 4 * x + dx) * 3 + c];
                sheet_rgb[((size_t)(y0 + y) * sheet_w + x0 + x) * 3 + c] = (uint8_t)(sum / 16);
            }
    static const uint8_t white[3] = {235, 235, 235};
    // At scale 1 a label cell is 10 pixels high, so starting one pixel below the tile keeps it
    // inside the 12-pixel band.
    drawLabel(sheet_rgb.data(), sheet_w, sheet_h, x0 + 2, y0 + TILE_H + 1, shot.name.c_str(), 1,
              white);
}

static bool take(const Shot &shot)
{
    if (shot.tile >= 0) {
        // Only copied in memory here; main writes the whole sheet once every shot has been played.
        put_tile(shot);
        return true;
    }
    std::string path = shot.dir + "/" + shot.name + ".png";
    if (!writePNG("frames", path.c_str(), PngPicture{canvas.width, canvas.height, 3, frame_rgb.data(), false},
                  FRAME_PNG_LEVEL))
        return false;
    printf("frames: wrote %s\n", path.c_str());
    return true;
}

// Frames at k / fps from 0 on; a shot at a time off the step replaces the
// step's frame before it, further shots in the same step follow as frames of
// their own.
static bool play(int fps)
{
    // The player only moves forward, so times must rise. Being stable, the sort keeps shots at
    // equal times in the order they were added.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const Shot &a, const Shot &b) { return a.t < b.t; });
    FramePlayer player = startPlayer(fps);
    frame_rgb.resize((size_t)canvas.width * canvas.height * 3);
    bool ok = true;
    // The inner loop does the advancing. It always takes at least the shot that t came from, so
    // the outer loop ends.
    for (size_t next = 0; next < shots.size();) {
        double t = shots[next].t;
        playFrameAt(&player, t);
        // Read before the swap, because the back buffer's contents are undefined after it.
        readCanvas(canvas, frame_rgb.data(), 3, true);
        // Times are compared as numbers, so 16 and 16.0 share one drawn frame but give two files,
        // 16.png and 16.0.png. take comes before && ok so that one failed write does not stop the
        // shots after it.
        for (; next < shots.size() && shots[next].t == t; next++)
            ok = take(shots[next]) && ok;
        glXSwapBuffers(qx_frame_display, qx_frame_window);
    }
    return ok;
}

// The whole demo, frame k at k / fps, until the soundtrack ends: as many
// frames as the soundtrack's length holds, rounded to the nearest.
static bool record(int fps)
{
    // Measured first, so an unreadable soundtrack ends the run before ffmpeg is started.
    double seconds = soundtrackSeconds(soundtrack_path);
    if (seconds < 0)
        return false;
    // A soundtrack of 100.01 s at 30 fps holds 3000.3 frames, so 3000 are made.
    long total = lround(seconds * fps);
    if (!openVideo(video_path, soundtrack_path, canvas.width, canvas.height, fps))
        return false;
    // Four bytes a pixel, the frame size openVideo sets and writeVideoFrame sends from this
    // buffer.
    std::vector<uint8_t> rgba((size_t)canvas.width * canvas.height * 4);
    startProgress(total, fps);
    FramePlayer player = startPlayer(fps);
    bool ok = true;
    long k = 0;
    for (; k < total && ok; k++) {
        // Every frame is read back here, so each is drawn in full, unlike the steps play passes
        // over.
        playStep(&player, true);
        // Rows go bottom first, as GL reads them; ffmpeg turns them over.
        readCanvas(canvas, rgba.data(), 4, false);
        glXSwapBuffers(qx_frame_display, qx_frame_window);
        // A failed write ends the loop through ok, and the frames left are never drawn.
        ok = writeVideoFrame(rgba.data());
        showProgress(k + 1);
    }
    // The closing figures are for a complete run; a broken one on a terminal just gets a newline,
    // so later messages start below the bar.
    if (ok)
        endProgress(k);
    else if (isatty(STDOUT_FILENO))
        putchar('\n');
    // Called on both paths, since it waits for ffmpeg and then either gives the finished file its
    // name or removes the partial one. The video counts as made only if this succeeds too.
    ok = finishVideo(ok);
    if (ok)
        printf("frames: wrote %s (%ld frames, %.2f s at %d fps)\n", video_path, total,
               (double)total / fps, fps);
    return ok;
}

// Checks everything it can before opening a window. Exit status 2 means the arguments were
// refused, 1 that the run failed, and 0 that all asked for was written.
int main(int argc, char **argv)
{
    int fps = 60;
    int width = FRAME_W, height = FRAME_H, supersample = 1;
    int i = 1;
    // An option that needs a value but stands last fails its i + 1 < argc test and ends up at the
    // usage text.
    for (; i < argc; i++) {
        if (!strcmp(argv[i], "--help")) {
            fputs(usage_text, stdout);
            return 0;
        } else if (!strcmp(argv[i], "--fps") && i + 1 < argc) {
            if (!parse_whole(argv[++i], 1, 1000, &fps)) {
                printf("frames: --fps wants a whole number from 1 to 1000, not %s\n", argv[i]);
                return 2;
            }
        } else if (!strcmp(argv[i], "--size") && i + 1 < argc) {
            if (!parse_size(argv[++i], &width, &height)) {
                printf("frames: --size wants WxH, two whole numbers, not %s\n", argv[i]);
                return 2;
            }
        } else if (!strcmp(argv[i], "--supersample") && i + 1 < argc) {
            if (!parse_whole(argv[++i], 1, CANVAS_MAX_SUPERSAMPLE, &supersample)) {
                printf("frames: --supersample wants a whole number from 1 to %d, not %s\n",
                       CANVAS_MAX_SUPERSAMPLE, argv[i]);
                return 2;
            }
        } else if (!strcmp(argv[i], "--video") && i + 1 < argc) {
            video_path = argv[++i];
        } else if (!strcmp(argv[i], "--sheet") && i + 1 < argc) {
            sheet_path = argv[++i];
        } else if (!strcmp(argv[i], "--out") && i + 1 < argc) {
            const char *out_dir = argv[++i];
            // A directory that is already there is fine. Only the last part of the path is made,
            // so its parent must exist.
            if (mkdir(out_dir, 0777) != 0 && errno != EEXIST) {
                printf("frames: cannot make %s: %s\n", out_dir, strerror(errno));
                return 1;
            }
            // Looks one argument ahead and stops at the next one starting with --, leaving i on
            // the last time taken for the outer loop to step past. --out may be given again with
            // another directory, as each shot keeps its own. A time such as -1 is not taken for an
            // option, and parse_time refuses it.
            for (; i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0; i++) {
                double t;
                if (!parse_time(argv[i + 1], &t)) {
                    printf("frames: not a demo time (seconds, 0 or more): %s\n", argv[i + 1]);
                    return 2;
                }
                shots.push_back({t, argv[i + 1], -1, out_dir});
            }
        } else {
            fputs(usage_text, stdout);
            return 2;
        }
    }
    if (video_path && (!shots.empty() || sheet_path)) {
        printf("frames: --video makes a video only; run --out and --sheet on their own\n");
        return 2;
    }
    if (video_path && fps != 60 && fps != 30) {
        printf("frames: a video is made at 60 or 30 frames a second, not %d\n", fps);
        return 2;
    }
    // Also reached by --out with a directory but no times.
    if (shots.empty() && !sheet_path && !video_path) {
        fputs(usage_text, stdout);
        return 2;
    }
    if (sheet_path && (width != FRAME_W || height != FRAME_H || supersample != 1)) {
        printf("frames: a sheet is made of %dx%d frames; give --size and --supersample to --out "
               "or --video\n", FRAME_W, FRAME_H);
        return 2;
    }
    if (!planCanvas(width, height, supersample, &canvas)) {
        printf("frames: cannot draw %dx%d frames at %dx supersampling: the picture must be 4x3 "
               "or more, and at most %d pixels a side when supersampled\n",
               width, height, supersample, CANVAS_MAX_SIDE);
        return 2;
    }
    // Added to any --out shots, so a single play-through can serve both.
    if (sheet_path)
        add_sheet_shots();

    if (!timeline_fits_sheet())
        return 1;
    // The window keeps this size whatever --size says; openCanvas draws other sizes into a
    // framebuffer object. It needs the context made current here, so the window comes first.
    if (!openFrameWindow(FRAME_W, FRAME_H))
        return 1;
    if (!openCanvas(canvas, FRAME_W, FRAME_H)) {
        closeFrameWindow();
        return 1;
    }
    // The demo itself is always set up for its own 1024 x 768 screen.
    init_nimbora(FRAME_W, FRAME_H);
    bool ok = video_path ? record(fps) : play(fps);
    if (sheet_path) {
        // Written even if an --out picture failed, while && ok keeps that failure in the exit
        // status. The line below is then not printed, although the sheet may have been written.
        ok = writePNG("frames", sheet_path, PngPicture{sheet_w, sheet_h, 3, sheet_rgb.data(), false},
                      FRAME_PNG_LEVEL) && ok;
        if (ok)
            printf("frames: wrote %s\n", sheet_path);
    }
    free_nimbora();
    // Deletes GL objects, so it must run while the window's context still exists.
    closeCanvas();
    closeFrameWindow();
    return ok ? 0 : 1;
}
