// Plays a soundtrack through the music module the way the demo's entry point
// does, without the window: InitMusic, AsyncPlay, wait for the stop flag (the
// end of the stream, or SIGTERM/SIGINT standing in for Escape), FreeMusic.
// An optional second argument keeps the device open that many seconds after
// the flag clears, to hear what the refill writes past the end of the stream.
// With --clock first, the demo clock is started before InitMusic, as the
// demo's setup does, and the music keeps to it.
// Standard output carries the module's messages only; the times of AsyncPlay,
// of the flag's clearing and of FreeMusic (CLOCK_MONOTONIC seconds) go to
// standard error as "asyncplay=T stopped=T freed=T period=FRAMES".
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main.h"
#include "qx_music.h"
#include "qx_time.h"

std::atomic<bool> qx_isrunning{true};

static void stop(int)
{
    qx_isrunning.store(false);
}

static double now()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

int main(int argc, char **argv)
{
    bool clock = argc > 1 && std::string(argv[1]) == "--clock";
    if (clock) {
        argv++;
        argc--;
    }
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: music_play [--clock] SOUNDTRACK.ogg [LINGER_SECONDS]\n");
        return 2;
    }
    signal(SIGTERM, stop);
    signal(SIGINT, stop);
    if (clock)
        startTime();
    InitMusic(argv[1]);
    double asyncplay = now();
    AsyncPlay();
    struct timespec tick = {0, 1000000};
    while (qx_isrunning.load())
        nanosleep(&tick, nullptr);
    double stopped = now();
    snd_pcm_uframes_t period = qx_frames;
    if (argc == 3) {
        double linger = atof(argv[2]);
        struct timespec pause = {(time_t)linger, (long)((linger - (time_t)linger) * 1e9)};
        nanosleep(&pause, nullptr);
    }
    FreeMusic();
    fprintf(stderr, "asyncplay=%.6f stopped=%.6f freed=%.6f period=%lu clock=%.6f\n", asyncplay, stopped,
            now(), (unsigned long)period, qx_start_time);
    return 0;
}
