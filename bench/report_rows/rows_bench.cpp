// Frame times of every timeline row, and the fill floor beside them: plays the timeline from 0 at 60 frames a second with the frame
// renderer's player (frames outside the sample drawn with every fragment
// scissored away, the screen-copy row always in full, so each row sees the GL
// state of a real run), times sampled frames of each row in full (draw,
// glFinish, swap), and after each timed frame a fill-floor frame: clear, one
// full-screen textured and lit quad, glFinish, swap, with the demo's GL state
// saved around it.
// Interleaving the two keeps the ratio honest on a machine whose load moves.
//
//   nimbora-bench-rows [--size WxH] [SAMPLES [END [ROW]]]
//     --size: the window's size (default 1024x768, the demo's mode). The
//     picture in it is the demo's: 4:3, as large as fits, centred, the bars
//     beside it cleared black each frame (FitPicture, BeginPicture), and the
//     fill floor's quad covers the picture in the same way.
//     SAMPLES frames a row are timed (default 30); the last row runs to END s
//     (default 351). With ROW, every frame of that row is drawn in full and
//     "profile: row ROW starts, pid P" is printed (then a 1 s pause) as it
//     starts, so a profiler can attach:  perf record -g -p P -- sleep 10
// The demo's directory is NIMBORA_DEMO_DIR from the environment when set (a
// variant of the content), else the build's.
// Prints the window and the picture (x y width height), one line per row (median and 95th percentile, ms, the median's ratio
// to the floor's, and the median CPU time of all the process's threads) and the floor,
// then the heap's high-water mark of the process (VmHWM).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame_player.h"
#include "frame_window.h"
#include "glapi.h"
#include "nimbora.h"
#include "qx_x11.h"

// ---- the picture in the window, as FitPicture placed it ----
static GLint picture[4];

static double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// CPU time of every thread of the process (the rasterizer's included), which
// a busy machine stretches far less than the wall clock.
static double cpu_ms()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void finish_and_swap()
{
    glFinish();
    glXSwapBuffers(qx_frame_display, qx_frame_window);
}

// The least a frame covering the screen costs: one textured, lit quad.
static double fill_floor_frame(GLuint tex)
{
    GLint program = 0, unit = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
    glScissor(picture[0], picture[1], picture[2], picture[3]);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    double t0 = now_ms();
    BeginPicture();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_QUADS);
    glColor4f(1, 1, 1, 1);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0); glVertex3f(-1, -1, 0);
    glTexCoord2f(1, 0); glVertex3f(1, -1, 0);
    glTexCoord2f(1, 1); glVertex3f(1, 1, 0);
    glTexCoord2f(0, 1); glVertex3f(-1, 1, 0);
    glEnd();
    EndPicture();
    finish_and_swap();
    double ms = now_ms() - t0;

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
    glActiveTexture(unit);
    glUseProgram(program);
    return ms;
}

struct Figures {
    double median, p95;
};

static Figures figures(std::vector<double> ms)
{
    if (ms.empty())
        return {NAN, NAN};
    std::sort(ms.begin(), ms.end());
    size_t n = ms.size();
    double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    size_t rank = (size_t)std::ceil(0.95 * n);  // nearest rank
    return {median, ms[std::max<size_t>(rank, 1) - 1]};
}

static long vm_hwm_kb()
{
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, "VmHWM:", 6))
            kb = atol(line + 6);
    fclose(f);
    return kb;
}

int main(int argc, char **argv)
{
    int width = 1024, height = 768;
    if (argc > 2 && !strcmp(argv[1], "--size")) {
        if (sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 4 || height < 3) {
            printf("rows_bench: the size must be WIDTHxHEIGHT, not %s\n", argv[2]);
            return 2;
        }
        argc -= 2;
        argv += 2;
    }
    int samples = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    double end = argc > 2 ? atof(argv[2]) : 351;
    int profiled = argc > 3 ? atoi(argv[3]) - 1 : -1;
    bool announced = false;
    // Another demo directory (a variant of the content) may be given.
    const char *demo = getenv("NIMBORA_DEMO_DIR") ? getenv("NIMBORA_DEMO_DIR") : NIMBORA_DEMO_DIR;
    if (chdir(demo) != 0 || !openFrameWindow(width, height)) {
        printf("rows_bench: cannot run in %s with a display\n", demo);
        return 1;
    }
    init_nimbora(1024, 768);  // as the demo, whatever its window's size
    FitPicture(width, height);
    glGetIntegerv(GL_VIEWPORT, picture);

    const int fps = 60;
    FramePlayer player = startPlayer(fps);  // after FitPicture: its scissor box is the empty one
    std::vector<double> row_ms[TIMELINE_ROWS], row_cpu[TIMELINE_ROWS], floor_ms;
    long first[TIMELINE_ROWS], stride[TIMELINE_ROWS];
    for (int r = 0; r < TIMELINE_ROWS; r++) {
        double a = std::max(timeline_rows[r].start, 0.0);
        double b = std::isfinite(timeline_rows[r].end) ? timeline_rows[r].end : end;
        first[r] = (long)std::floor(a * fps) + 1;
        long last = (long)std::ceil(b * fps) - 1;
        stride[r] = std::max(1L, (last - first[r] + 1) / samples);
    }
    while (stepTime(player) < end) {
        long k = player.step;
        int row = timeline_row_at(stepTime(player));
        bool timed = row >= 0 && k >= first[row] && (k - first[row]) % stride[row] == 0 &&
                     (int)row_ms[row].size() < samples;
        bool watched = profiled >= 0 && row == profiled;  // a frame on a bound is in no row
        if (watched && !announced) {
            printf("profile: row %d starts, pid %d\n", row + 1, (int)getpid());
            fflush(stdout);
            sleep(1);
            announced = true;
        }
        // A frame drawn in full is drawn as the demo draws it, bars and all;
        // the others keep the player's empty scissor box.
        bool full = timed || watched || frameNeedsPixels(stepTime(player));
        double t0 = now_ms(), c0 = cpu_ms();
        if (full) {
            glScissor(picture[0], picture[1], picture[2], picture[3]);
            BeginPicture();
        }
        playStep(&player, timed || watched);
        if (full) {
            EndPicture();
            glScissor(0, 0, 0, 0);
        }
        if (timed) {
            finish_and_swap();
            row_ms[row].push_back(now_ms() - t0);
            row_cpu[row].push_back(cpu_ms() - c0);
            floor_ms.push_back(fill_floor_frame(cloudtex));
        } else {
            glXSwapBuffers(qx_frame_display, qx_frame_window);
        }
    }

    Figures floor = figures(floor_ms);
    const char *threads = getenv("LP_NUM_THREADS");
    printf("rows: %s, LP_NUM_THREADS=%s, %d frames a row\n", (const char *)glGetString(GL_RENDERER),
           threads ? threads : "(unset)", samples);
    printf("window %d %d picture %d %d %d %d\n", width, height, picture[0], picture[1], picture[2],
           picture[3]);
    for (int r = 0; r < TIMELINE_ROWS; r++) {
        Figures f = figures(row_ms[r]);
        printf("row %d %s %zu %.2f %.2f %.2f %.2f\n", r + 1, timeline_rows[r].scene,
               row_ms[r].size(), f.median, f.p95, f.median / floor.median,
               figures(row_cpu[r]).median);
    }
    printf("floor %zu %.2f %.2f\n", floor_ms.size(), floor.median, floor.p95);
    printf("vmhwm_kb %ld\n", vm_hwm_kb());
    free_nimbora();
    closeFrameWindow();
    return 0;
}
