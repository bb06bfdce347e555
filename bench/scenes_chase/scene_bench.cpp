// Median frame time of each routine from the greetings to the closing
// picture, at 1024 x 768: the routine's frames drawn through the real
// timeline (tilling_picture on its own), each finished with glFinish.
//   nimbora-bench-scenes-chase [FRAMES]   (default 40 per routine)
// As on a two-core machine: LP_NUM_THREADS=2 taskset -c 0,1 nimbora-bench-...
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

static const Routine routines[] = {
    {"greetings", 165.6, 191.9, false},
    {"balloon_escape", 192.05, 194.95, false},
    {"chase_front", 195.05, 197.55, false},
    {"sideview", 197.65, 209.95, false},
    {"see_the_teleport", 210.05, 230.95, false},
    {"go_to_the_teleport", 231.05, 244.95, false},
    {"explode_balloon", 245.05, 271.95, false},
    {"tilling_picture", 272.05, 281.4, true},
    {"unlimited_picture_zoom", 272.05, 300.95, false},
    {"velk", 301.05, 307.95, false},
    {"dornic", 308.05, 314.95, false},
    {"ulvaro", 315.05, 323.95, false},
    {"orvalis", 324.05, 337.95, false},
    {"lumetto", 338.05, 360, false},
};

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
    for (const Routine &r : routines) {
        std::vector<double> ms;
        for (int i = 0; i < frames; i++) {
            double t = r.start + (r.end - r.start) * i / std::max(frames - 1, 1);
            setFrameTime(t);
            double t0 = now_ms();
            if (r.direct) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                tilling_picture(ballstiltex, eyestiltex, 272.0f, (float)t);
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
