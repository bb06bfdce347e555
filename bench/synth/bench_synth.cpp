// The whole soundtrack, rendered, mastered and encoded on two cores (the
// process is pinned to two CPUs), with the time of each stage.
#include <chrono>
#include <cstdio>
#include <sched.h>
#include <string>
#include <unistd.h>

#include "encoder.h"
#include "mixer.h"
#include "score/score.h"

static double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes the first two CPUs the process is already allowed to use, so a mask set from outside still
// holds, and returns how many it pinned: 1 where only one is allowed, 0 when either call fails. It
// has to run before the rendering starts threads, since new threads inherit the mask.
static int pin_to_two_cpus()
{
    cpu_set_t have, want;
    CPU_ZERO(&want);
    if (sched_getaffinity(0, sizeof have, &have) != 0) return 0;
    int n = 0;
    for (int c = 0; c < CPU_SETSIZE && n < 2; c++)
        if (CPU_ISSET(c, &have)) {
            CPU_SET(c, &want);
            n++;
        }
    return sched_setaffinity(0, sizeof want, &want) == 0 ? n : 0;
}

int main()
{
    int cpus = pin_to_two_cpus();
    // The process id keeps two runs at once from writing the same file.
    std::string path = "/tmp/nimbora-bench-synth-" + std::to_string(getpid()) + ".ogg";
    double t0 = now();
    SynSong song;
    score_build(&song);
    SynRenderOptions opt = {0.0, 0.0, 2, false};
    SynMix mix;
    syn_render(&song, &opt, &mix);
    double t1 = now();
    SynMix master;
    SynMasterReport rep = syn_master(&mix, &master, -14.0, -2.6);
    double t2 = now();
    bool ok = syn_encode_ogg(path.c_str(), master.l, master.r, 0.5f, false);
    double decoded = syn_decoded_true_peak_db(path.c_str());  // the renderer's check of its output
    double t3 = now();
    remove(path.c_str());
    // Samples of one channel over the rate give seconds; 180 s of audio done in 30 s prints as 6x.
    double audio = (double)mix.l.size() / SYN_RATE;
    printf("synth: %.1f s of audio on %d CPUs, 2 threads: render %.1f s, master %.1f s, encode and check %.1f s, "
           "total %.1f s (%.0fx real time; limit 60 s)%s\n",
           audio, cpus, t1 - t0, t2 - t1, t3 - t2, t3 - t0, audio / (t3 - t0), ok ? "" : " [encode failed]");
    printf("synth: master at %.2f LUFS, true peak %.2f dBFS before encoding, %.2f decoded\n", rep.loudness,
           rep.true_peak_db, decoded);
    // A failed encode or a total of 60 s or more fails the run; loudness and peak are just
    // reported.
    return ok && t3 - t0 < 60.0 ? 0 : 1;
}
