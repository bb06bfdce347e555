// Median frame time of each routine from the greetings to the closing
// picture, at 1024 x 768: the routine's frames drawn through the real
// timeline (tilling_picture on its own), each finished with glFinish.
//   nimbora-bench-scenes-chase [FRAMES]   (default 40 per routine)
// As on a two-core machine: LP_NUM_THREADS=2 taskset -c 0,1 nimbora-bench-...
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "frame_clock.h"
#include "frame_window.h"
#include "nimbora.h"

struct Routine {
    const char *name;
    double start, end;  // the frames spread over this part of its window
    bool direct;        // tilling_picture, drawn without the timeline
};

// Every window from the greetings on, 50 ms inside its bounds (the last to
// 360 s), and the zoom's first pair of pictures on its own.
static std::vector<Routine> routines()
{
    std::vector<Routine> out;
    for (int r = cue_row("greetings"); r < TIMELINE_ROWS; r++) {
        const TimelineRow &row = timeline_rows[r];
        if (r == cue_row("unlimited_picture_zoom"))
            out.push_back({"tilling_picture", row.start + 0.05, cue_mark("eye") - 0.1, true});
        out.push_back({row.scene, row.start + 0.05, std::isfinite(row.end) ? row.end - 0.05 : 360, false});
    }
    return out;
}

static double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int main(int argc, char **argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 40;
    if (frames < 1)
        frames = 40;
    if (chdir(NIMBORA_DEMO_DIR) != 0 || !openFrameWindow(1024, 768)) {
        printf("bench: cannot run in %s with a display\n", NIMBORA_DEMO_DIR);
        return 1;
    }
    init_nimbora(1024, 768);
    const char *threads = getenv("LP_NUM_THREADS");
    printf("scenes_chase: median frame time at 1024x768, draw to glFinish, %d frames each "
           "(software GL, %s rasteriser threads)\n",
           frames, threads ? threads : "default");
    for (const Routine &r : routines()) {
        std::vector<double> ms;
        for (int i = 0; i < frames; i++) {
            double t = r.start + (r.end - r.start) * i / std::max(frames - 1, 1);
            holdTime(t);
            double t0 = now_ms();
            if (r.direct) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                tilling_picture(ballstiltex, eyestiltex, (float)cue_start("unlimited_picture_zoom"), (float)t);
            } else {
                draw_nimbora();
            }
            glFinish();
            ms.push_back(now_ms() - t0);
            glXSwapBuffers(qx_frame_display, qx_frame_window);
        }
        std::sort(ms.begin(), ms.end());
        printf("  %-24s %8.2f ms   (min %.2f, max %.2f)\n", r.name, ms[ms.size() / 2], ms.front(),
               ms.back());
    }
    free_nimbora();
    closeFrameWindow();
    return 0;
}
