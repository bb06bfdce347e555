// The real demo binary, run as a user runs it: from a directory with its
// data/ and shaders/, on the bench's display, window manager and audio
// server. Only the soundtrack is the test's own (a short tone), and the demo
// clock is scripted (e2e_shim.c), so that a run visits every scene in
// seconds instead of six minutes.
#include <gtest/gtest.h>

#include "cue_sheet.h"
#include "e2e_run.h"
#include "x_user.h"
#include "xserver.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Two frames from inside every row of the timeline, and the picture zoom's
// hand-over at the eye's mark, where the frame exactly on it is only cleared.
std::vector<double> every_row_times()
{
    // The cue sheet's rows, the first from 0 and the last to 366 s.
    const double zoom = cue_start("unlimited_picture_zoom"), eye = cue_mark("eye");
    std::vector<double> times;
    for (int row = 0; row < TIMELINE_ROWS; row++) {
        double a = row ? timeline_rows[row].start : 0, b = row + 1 < TIMELINE_ROWS ? timeline_rows[row].end : 366;
        times.push_back(std::round((a + 0.3 * (b - a)) * 100) / 100);
        times.push_back(std::round((a + 0.8 * (b - a)) * 100) / 100);
        if (a == zoom) {
            times.push_back(eye - 0.1);
            times.push_back(eye);
            times.push_back(eye + 0.1);
        }
    }
    std::sort(times.begin(), times.end());
    return times;
}

}  // namespace

TEST(EndToEnd, PlaysEveryRowAndEndsByItselfWhenTheMusicEnds)
{
    const double soundtrack = 24;
    std::vector<double> times = every_row_times();
    std::string dir = toned_demo(soundtrack);
    DemoRun demo = start_demo(dir, join(times));
    int status = wait_demo(demo, soundtrack + 30);
    double ran = seconds_since(demo.started);
    ASSERT_EQ(status, 0) << read_file(demo.out);
    // It ended by the music: not before the tone had (nearly) played through.
    EXPECT_GT(ran, soundtrack - 2);
    EXPECT_LT(ran, soundtrack + 15);
    expect_clean_output(demo);

    std::vector<Frame> frames = frames_of(demo);
    ASSERT_GE(frames.size(), times.size()) << "the music ended before every scene was drawn";
    for (size_t i = 0; i < times.size(); i++) {
        SCOPED_TRACE(times[i]);
        EXPECT_NEAR(frames[i].t, times[i], 1e-6);
        if (times[i] == cue_mark("eye")) {
            EXPECT_EQ(frames[i].drawn, 0) << "the frame at exactly the eye's mark is only cleared";
        } else if (times[i] > cue_start("greetings")) {
            // From the greetings on every frame covers the whole screen or
            // nearly: a full-screen picture, or sky and forest.
            EXPECT_GT(frames[i].drawn, 0.5);
        } else {
            EXPECT_GT(frames[i].drawn, 0.02) << "nothing drawn";
        }
    }
    // The closing picture fades to black and stays so.
    EXPECT_LT(frames.back().r + frames.back().g + frames.back().b, 3);
    remove_scratch(dir);
}

namespace {

int playing_streams()
{
    std::string out = command_output("pactl list sink-inputs short 2>/dev/null");
    return (int)std::count(out.begin(), out.end(), '\n');
}

// The recording's RMS level (0..1) between two times from its start.
struct Recording {
    std::vector<int16_t> samples;  // interleaved stereo, 44100 Hz
    double rms(double from, double to) const
    {
        size_t a = (size_t)std::max(0.0, from * 44100) * 2, b = (size_t)std::max(0.0, to * 44100) * 2;
        b = std::min(b, samples.size());
        if (a >= b)
            return -1;
        double sum = 0;
        for (size_t i = a; i < b; i++)
            sum += (double)samples[i] * samples[i];
        return std::sqrt(sum / (b - a)) / 32768.0;
    }
    double seconds() const { return samples.size() / 2 / 44100.0; }
};

Recording read_wav(const std::string &path)
{
    Recording rec;
    std::string data = read_file(path);
    size_t at = 12;
    while (at + 8 <= data.size()) {
        uint32_t len;
        memcpy(&len, data.data() + at + 4, 4);
        if (data.compare(at, 4, "data") == 0) {
            size_t n = std::min<size_t>(len, data.size() - at - 8) / 2;
            rec.samples.resize(n);
            memcpy(rec.samples.data(), data.data() + at + 8, n * 2);
            break;
        }
        at += 8 + len + (len & 1);
    }
    return rec;
}

}  // namespace

TEST(EndToEnd, EscapeDuringASceneExitsRestoresTheModeAndStopsTheMusic)
{
    const char *sink = getenv("NIMBORA_BENCH_SINK");
    ASSERT_NE(sink, nullptr) << "run inside tools/bench (it provides the audio server)";
    XServer server("1280x1024", true);
    ASSERT_FALSE(server.display.empty());
    ASSERT_EQ(screen_size(server.display), "1280x1024");
    std::string dir = toned_demo(60);

    // A freshly started recorder hears nothing for about two seconds.
    std::string wav = dir + "/monitor.wav";
    pid_t recorder = fork();
    if (recorder == 0) {
        std::string device = std::string("--device=") + sink + ".monitor";
        execlp("parecord", "parecord", device.c_str(), "--latency-msec=20", "--file-format=wav",
               "--format=s16le", "--rate=44100", "--channels=2", wav.c_str(), (char *)nullptr);
        _exit(127);
    }
    auto recording_started = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));

    ASSERT_EQ(playing_streams(), 0);
    DemoRun demo = start_demo(dir, "200", server.display);  // the side view of the chase
    ASSERT_TRUE(wait_for_frames(demo, 5, 30)) << read_file(demo.out);
    EXPECT_EQ(screen_size(server.display), "1024x768");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(playing_streams(), 1) << "the demo plays one stream";

    double escape_at = seconds_since(recording_started);
    // No window manager on a private server: the keyboard focus follows
    // the pointer, here into the full-screen window.
    EscapeHow pointing;
    pointing.pointer = true;
    EXPECT_TRUE(press_escape(server.display, None, pointing));
    int status = wait_demo(demo, 10);
    double exited_at = seconds_since(recording_started);
    EXPECT_EQ(status, 0) << read_file(demo.out);
    EXPECT_LT(exited_at - escape_at, 3) << "Escape ends the demo after the frame in progress";
    EXPECT_EQ(screen_size(server.display), "1280x1024") << "the mode is restored";
    EXPECT_EQ(playing_streams(), 0);
    for (auto &f : frames_of(demo))
        EXPECT_EQ(f.t, 200);
    expect_clean_output(demo);

    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    double stopped_recording_at = seconds_since(recording_started);
    kill(recorder, SIGINT);
    waitpid(recorder, nullptr, 0);
    // The recorder's start is not the sink's: place the recording by its
    // end, which is when it was stopped.
    Recording rec = read_wav(wav);
    double tone_start = -1, tone_end = -1;
    for (double t = 0; t + 0.05 <= rec.seconds(); t += 0.05)
        if (rec.rms(t, t + 0.05) > 0.05) {
            if (tone_start < 0)
                tone_start = t;
            tone_end = t + 0.05;
        }
    ASSERT_GE(tone_start, 0) << "the tone was never heard";
    double offset = stopped_recording_at - rec.seconds();  // recording time 0, in test time
    printf("e2e: tone heard from %.2f to %.2f s; Escape at %.2f s, exit at %.2f s\n",
           tone_start + offset, tone_end + offset, escape_at, exited_at);
    EXPECT_GT(tone_end + offset, escape_at - 0.5) << "the tone played until Escape";
    EXPECT_LT(tone_end + offset, exited_at + 0.6) << "and stopped with the demo";
    // The tone stops inside some window, which may then fall short of the
    // threshold above and still hold the tone's last moments: silence is
    // measured from the window after it.
    EXPECT_LT(rec.rms(tone_end + 0.05, rec.seconds()), 0.001) << "silence after";
    EXPECT_GT(rec.seconds() - tone_end, 1.0);
    remove_scratch(dir);
}
