// The music's cost and latency on the real "default" device: the refill
// thread's CPU time per second of music played, and the delay from AsyncPlay
// to the first sample reaching the sink (heard on its monitor).
//
//   music_bench [SOUNDTRACK.ogg [SECONDS]]   (run on the test bench)
//
// The soundtrack defaults to the demo's own, or a tone file when it has not
// been built. The delay is measured with a tone, which sounds from its first
// milliseconds.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "main.h"
#include "manifest.h"
#include "qx_music.h"
#include "tone_ogg.h"

std::atomic<bool> qx_isrunning{true};

static double now()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

static void sleep_for(double seconds)
{
    struct timespec ts = {(time_t)seconds, (long)((seconds - (time_t)seconds) * 1e9)};
    nanosleep(&ts, nullptr);
}

// CPU seconds of this process's thread named `name`, read through the
// kernel's per-thread CPU clock of its task id; -1 when there is none.
static double thread_cpu(const char *name)
{
    DIR *tasks = opendir("/proc/self/task");
    double seconds = -1;
    while (struct dirent *task = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string comm_name;
        if (!(comm >> comm_name) || comm_name != name)
            continue;
        pid_t tid = atoi(task->d_name);
        clockid_t clock = (clockid_t)((~(unsigned)tid << 3) | 6);  // per-thread, scheduler time
        struct timespec ts;
        if (clock_gettime(clock, &ts) == 0)
            seconds = ts.tv_sec + ts.tv_nsec * 1e-9;
    }
    closedir(tasks);
    return seconds;
}

// Records the default sink's monitor and notes when the first non-zero
// sample arrives.
struct Monitor {
    pid_t recorder = -1;
    int pipe_fd = -1;
    std::thread reader;
    std::atomic<double> first_sound{0};
    std::atomic<bool> armed{false};

    bool start()
    {
        const char *sink = getenv("NIMBORA_BENCH_SINK");
        int fds[2];
        if (!sink || pipe(fds) != 0)
            return false;
        std::string device = std::string("--device=") + sink + ".monitor";
        recorder = fork();
        if (recorder == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            execlp("parec", "parec", device.c_str(), "--latency-msec=20", "--format=s16le",
                   "--rate=44100", "--channels=2", "--raw", (char *)nullptr);
            _exit(127);
        }
        close(fds[1]);
        pipe_fd = fds[0];
        if (recorder < 0)
            return false;
        reader = std::thread([this] {
            short chunk[1024];
            ssize_t got;
            while ((got = read(pipe_fd, chunk, sizeof chunk)) > 0) {
                if (!armed.load() || first_sound.load() != 0)
                    continue;
                for (ssize_t i = 0; i < got / 2; i++)
                    if (chunk[i] != 0) {
                        first_sound.store(now());
                        break;
                    }
            }
        });
        return true;
    }
    void stop()
    {
        if (recorder > 0) {
            kill(recorder, SIGINT);
            waitpid(recorder, nullptr, 0);
        }
        if (reader.joinable())
            reader.join();
        if (pipe_fd >= 0)
            close(pipe_fd);
    }
};

static double first_sample_delay(const std::string &tone, Monitor &monitor)
{
    monitor.first_sound.store(0);
    monitor.armed.store(true);
    qx_isrunning.store(true);
    InitMusic(tone.c_str());
    double asyncplay = now();
    AsyncPlay();
    for (int i = 0; i < 200 && monitor.first_sound.load() == 0; i++)
        sleep_for(0.01);
    FreeMusic();
    monitor.armed.store(false);
    sleep_for(0.3);  // let the sink fall silent before the next trial
    double heard = monitor.first_sound.load();
    return heard ? heard - asyncplay : -1;
}

int main(int argc, char **argv)
{
    std::string demo_track = std::string(NIMBORA_DATA_DIR) + "/" NIMBORA_SOUNDTRACK_FILE;
    std::string tone = "/tmp/music-bench-" + std::to_string(getpid()) + ".ogg";
    if (!write_tone_ogg(tone, 44100, 2, 1.0)) {
        printf("music_bench: cannot write %s\n", tone.c_str());
        return 1;
    }
    std::string track = argc > 1 ? argv[1] : access(demo_track.c_str(), R_OK) == 0 ? demo_track : tone;
    double seconds = argc > 2 ? atof(argv[2]) : 20;

    // Latency: the sink is kept busy by its recorder first, as a desktop's is.
    Monitor monitor;
    if (monitor.start()) {
        sleep_for(2.5);
        std::vector<double> delays;
        for (int trial = 0; trial < 5; trial++)
            delays.push_back(first_sample_delay(tone, monitor));
        printf("AsyncPlay to the first sample at the sink (monitor, incl. ~20 ms recorder latency):");
        for (double d : delays)
            printf(" %.0f", d * 1000);
        printf(" ms\n");
    } else {
        printf("music_bench: no bench sink (NIMBORA_BENCH_SINK), latency not measured\n");
    }

    // Cost: play `seconds` of the soundtrack (the whole of a shorter one).
    qx_isrunning.store(true);
    InitMusic(track.c_str());
    double start = now();
    AsyncPlay();
    while (qx_isrunning.load() && now() - start < seconds)
        sleep_for(0.01);
    double played = now() - start;
    double cpu = thread_cpu("qx_music");
    snd_pcm_uframes_t buffer = 0, period = 0;
    if (qx_audio)
        snd_pcm_get_params(qx_audio, &buffer, &period);
    FreeMusic();
    printf("device period %lu frames, buffer %lu frames\n", (unsigned long)period,
           (unsigned long)buffer);
    printf("soundtrack %s: %.1f s played, refill thread %.1f ms CPU = %.1f ms per second of music "
           "(%.2f %% of one core; target under 2 %%)\n",
           track.c_str(), played, cpu * 1000, cpu * 1000 / played, cpu * 100 / played);
    monitor.stop();
    remove(tone.c_str());
    return 0;
}
