// Frame times of the opening flight and the monster episode: plays the
// timeline from 0 at 60 frames a second through the frame player, as the
// frame renderer does (frames outside the sample drawn with every fragment
// scissored away, so the GL state is that of a real run), and times sampled frames of each of the
// twelve routines in full at 1024 x 768: the draw, glFinish and the swap.
// Prints the median and the spread per routine.
//
//   nimbora-bench-scenes-flight [SAMPLES]   (default 24 frames a routine)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame_clock.h"
#include "frame_player.h"
#include "frame_window.h"
#include "glapi.h"
#include "nimbora.h"

struct Scene {
    const char *routine;
    double start, end;
    std::vector<double> ms;
};

int main(int argc, char **argv)
{
    int samples = argc > 1 ? atoi(argv[1]) : 24;
    if (samples < 1) samples = 1;
    if (chdir(NIMBORA_DEMO_DIR) != 0) {
        printf("bench: cannot enter %s\n", NIMBORA_DEMO_DIR);
        return 1;
    }
    // The timeline's windows from the flight to the break.
    std::vector<Scene> windows;
    for (int r = cue_row("stage_1"); r <= cue_row("dramatic_event"); r++)
        windows.push_back({timeline_rows[r].scene, timeline_rows[r].start, timeline_rows[r].end, {}});
    if (!openFrameWindow(1024, 768)) return 1;
    init_nimbora(1024, 768);

    FramePlayer player = startPlayer(60);
    for (double t = stepTime(player); t < windows.back().end; t = stepTime(player)) {
        Scene *timing = nullptr;  // the window whose sample this frame is
        for (Scene &w : windows) {
            if (t <= w.start || t >= w.end) continue;
            long first = (long)(w.start * player.fps) + 1, last = (long)(w.end * player.fps - 1e-9);
            long stride = std::max(1L, (last - first) / samples);
            if ((player.step - first) % stride == 0 && (long)w.ms.size() < samples) timing = &w;
            break;
        }
        if (!timing) {
            playStep(&player, false);
            glXSwapBuffers(qx_frame_display, qx_frame_window);
            continue;
        }
        auto begin = std::chrono::steady_clock::now();
        playStep(&player, true);
        glFinish();
        glXSwapBuffers(qx_frame_display, qx_frame_window);
        auto end = std::chrono::steady_clock::now();
        timing->ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    }

    const char *threads = getenv("LP_NUM_THREADS");
    printf("frame times at 1024x768, %s, LP_NUM_THREADS=%s\n", (const char *)glGetString(GL_RENDERER),
           threads ? threads : "(unset)");
    printf("%-20s %7s %9s %9s %9s\n", "routine", "frames", "median ms", "min ms", "max ms");
    for (Scene &w : windows) {
        std::sort(w.ms.begin(), w.ms.end());
        size_t n = w.ms.size();
        double median = n % 2 ? w.ms[n / 2] : (w.ms[n / 2 - 1] + w.ms[n / 2]) / 2;
        printf("%-20s %7zu %9.2f %9.2f %9.2f\n", w.routine, n, median, w.ms.front(), w.ms.back());
    }
    free_nimbora();
    closeFrameWindow();
    return 0;
}
