// nimbora-frames --video in a scratch copy of the demo's directory whose
// soundtrack is a short noise made here, so a whole capture takes seconds.
// Noise, as the music does, takes the sound encoder's whole rate; a pure
// tone would take less.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "manifest.h"

namespace {

const char SOUNDTRACK[] = "data/" NIMBORA_SOUNDTRACK_FILE;   // as the demo's folder holds it

const double tone_seconds = 2.51;  // not a whole number of frames at 30 or 60

struct Outcome {
    int status;
    std::string out;
};

Outcome run(const std::string &cmd)
{
    Outcome r{-1, ""};
    FILE *p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// One value of ffprobe's for a file (the first stream's when asked of a stream).
std::string probe(const std::string &file, const std::string &select, const std::string &entry)
{
    Outcome r = run("ffprobe -v error " + select + " -show_entries " + entry +
                " -of default=noprint_wrappers=1:nokey=1 " + file);
    std::string v = r.out.substr(0, r.out.find('\n'));
    return v;
}

// The PSNR of two pictures of the same size, through ffmpeg's psnr filter.
double psnr(const std::string &a, const std::string &b)
{
    Outcome r = run("ffmpeg -hide_banner -nostdin -i " + a + " -i " + b +
                " -lavfi psnr -f null -");
    size_t at = r.out.find("average:");
    if (at == std::string::npos)
        return -1;
    return strtod(r.out.c_str() + at + 8, nullptr);  // "inf" for identical pictures
}

class Capture : public ::testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/nimbora-capture.XXXXXX";
        dir = mkdtemp(tmpl);
        std::string demo = NIMBORA_DEMO_DIR;
        Outcome r = run("mkdir " + dir + "/data && ln -s " + demo + "/shaders " + dir +
                    "/shaders && ln -s " + demo + "/data/* " + dir + "/data/ && rm " + dir + "/" +
                    SOUNDTRACK + " && sox -n -r 44100 -c 2 " + dir + "/" + SOUNDTRACK +
                    " synth " + std::to_string(tone_seconds) +
                    " pinknoise");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    static void TearDownTestSuite() { run("rm -rf " + dir); }

    static Outcome frames(const std::string &args, const std::string &env = "")
    {
        return run("cd " + dir + " && " + env + " " NIMBORA_FRAMES " " + args);
    }
};
std::string Capture::dir;

// The video lasts as long as the soundtrack, to within one frame, at both
// frame rates, and holds what every player plays.
TEST_F(Capture, LastsAsLongAsTheSoundtrackInH264AndAac)
{
    for (int fps : {60, 30}) {
        SCOPED_TRACE(fps);
        std::string video = dir + "/v" + std::to_string(fps) + ".mp4";
        Outcome r = frames("--video " + video + " --fps " + std::to_string(fps));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("frames: wrote"), std::string::npos) << r.out;
        EXPECT_FALSE(exists(video + ".part"));

        double sound = atof(probe(dir + "/" + SOUNDTRACK, "", "format=duration").c_str());
        EXPECT_NEAR(sound, tone_seconds, 1e-3);
        double whole = atof(probe(video, "", "format=duration").c_str());
        double pictures = atof(probe(video, "-select_streams v", "stream=duration").c_str());
        EXPECT_NEAR(whole, sound, 1.0 / fps);
        EXPECT_NEAR(pictures, sound, 1.0 / fps);
        EXPECT_EQ(atol(probe(video, "-select_streams v", "stream=nb_frames").c_str()),
                  lround(tone_seconds * fps));
        EXPECT_EQ(probe(video, "-select_streams v", "stream=codec_name"), "h264");
        EXPECT_EQ(probe(video, "-select_streams v", "stream=pix_fmt"), "yuv420p");
        EXPECT_EQ(probe(video, "-select_streams v", "stream=width"), "1024");
        EXPECT_EQ(probe(video, "-select_streams v", "stream=height"), "768");
        EXPECT_EQ(probe(video, "-select_streams a", "stream=codec_name"), "aac");
        EXPECT_EQ(probe(video, "-select_streams a", "stream=channels"), "2");

        // +faststart: the index (moov) stands before the media data (mdat).
        std::ifstream f(video, std::ios::binary);
        std::string head(1 << 16, '\0');
        f.read(&head[0], head.size());
        size_t moov = head.find("moov"), mdat = head.find("mdat");
        ASSERT_NE(moov, std::string::npos);
        EXPECT_LT(moov, mdat);
    }
}

// A frame taken from the video at a time is the frame renderer's PNG of
// that time, up to the encoder's loss; upside down or a frame off would not be.
TEST_F(Capture, FramesMatchTheRenderersPictures)
{
    std::string video = dir + "/match.mp4";
    Outcome r = frames("--video " + video);
    ASSERT_EQ(r.status, 0) << r.out;
    const char *times[] = {"0.5", "1.25", "2.4"};
    std::string list;
    for (const char *t : times)
        list += std::string(" ") + t;
    r = frames("--out " + dir + "/png" + list);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char *t : times) {
        SCOPED_TRACE(t);
        std::string still = dir + "/still-" + t + ".png";
        r = run("ffmpeg -v error -nostdin -y -ss " + std::string(t) + " -i " + video +
                " -frames:v 1 " + still);
        ASSERT_EQ(r.status, 0) << r.out;
        double db = psnr(still, dir + "/png/" + t + ".png");
        EXPECT_GT(db, 35.0);
        // And a neighbour half a second away is clearly another picture.
        double later = atof(t) + 0.5 < tone_seconds ? atof(t) + 0.5 : atof(t) - 0.5;
        char other[32];
        snprintf(other, sizeof other, "%g", later);
        std::string moved = dir + "/moved-" + t + ".png";
        r = run("ffmpeg -v error -nostdin -y -ss " + std::string(other) + " -i " + video +
                " -frames:v 1 " + moved);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_LT(psnr(moved, dir + "/png/" + t + ".png"), db);
    }
}

// The capture to a party's rules: 1920 x 1080 at 60 frames a second, the
// 4:3 picture 1440 x 1080 between black bars, H.264 High at a quality that
// carries well over 8 Mbit/s, AAC at 256 kbit/s. Drawn at twice the size
// and filtered down, it is still the renderer's picture at that size.
TEST_F(Capture, At1080pSupersampledToAPartysRules)
{
    std::string video = dir + "/party.mp4";
    Outcome r = frames("--video " + video + " --size 1920x1080 --supersample 2");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(probe(video, "-select_streams v", "stream=codec_name"), "h264");
    EXPECT_EQ(probe(video, "-select_streams v", "stream=profile"), "High");
    EXPECT_EQ(probe(video, "-select_streams v", "stream=width"), "1920");
    EXPECT_EQ(probe(video, "-select_streams v", "stream=height"), "1080");
    EXPECT_EQ(probe(video, "-select_streams v", "stream=r_frame_rate"), "60/1");
    // The waving logo is the calmest picture of the demo, and the cheapest to
    // encode: at the quality kept it still takes over 5 Mbit/s, where the
    // whole demo takes far more (the README's figure).
    double video_bits = atof(probe(video, "-select_streams v", "stream=bit_rate").c_str());
    printf("1080p capture of the logo: %.2f Mbit/s\n", video_bits / 1e6);
    EXPECT_GT(video_bits, 5e6);
    EXPECT_EQ(probe(video, "-select_streams a", "stream=codec_name"), "aac");
    double sound_bits = atof(probe(video, "-select_streams a", "stream=bit_rate").c_str());
    EXPECT_NEAR(sound_bits, 256e3, 16e3);

    // The picture's columns are lit, the bars' are black.
    std::string still = dir + "/party-1.25.png";
    r = run("ffmpeg -v error -nostdin -y -ss 1.25 -i " + video + " -frames:v 1 " + still);
    ASSERT_EQ(r.status, 0) << r.out;
    r = run("convert " + still + " -threshold 3% -trim -format '%wx%h%X%Y' info:");
    EXPECT_EQ(r.out, "1440x1080+240+0");

    // Against the renderer's frame at 1920 x 1080 drawn once, unfiltered.
    r = frames("--size 1920x1080 --out " + dir + "/party 1.25");
    ASSERT_EQ(r.status, 0) << r.out;
    double db = psnr(still, dir + "/party/1.25.png");
    printf("1080p capture at 1.25 s against the unfiltered frame: %.1f dB\n", db);
    EXPECT_GT(db, 32.0);
}

// Sizes and filters the renderer cannot draw are refused before it draws.
TEST_F(Capture, RefusesSizesItCannotDraw)
{
    struct Case {
        const char *args, *says;
    } cases[] = {
        {"--size 1920 --out OUT 1", "--size wants WxH"},
        {"--size 0x1080 --out OUT 1", "--size wants WxH"},
        {"--size 1920x1080x2 --out OUT 1", "--size wants WxH"},
        {"--supersample 0 --out OUT 1", "--supersample wants a whole number from 1 to 4"},
        {"--supersample 5 --out OUT 1", "--supersample wants a whole number from 1 to 4"},
        {"--size 3x2 --out OUT 1", "cannot draw 3x2 frames"},
        {"--size 9000x9000 --supersample 2 --out OUT 1", "at most 16384"},
        {"--size 1920x1080 --sheet OUT.png", "a sheet is made of 1024x768 frames"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        std::string out = dir + "/refused", args = c.args;
        for (size_t at; (at = args.find("OUT")) != std::string::npos;) args.replace(at, 3, out);
        Outcome r = frames(args);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_FALSE(exists(out + "/1.png")) << "nothing is drawn";
        EXPECT_FALSE(exists(out + ".png"));
    }
}

// Every way the capture cannot be made ends in one line and a failure,
// with no video left behind.
TEST_F(Capture, FailsInOneLineWithoutLeavingAVideo)
{
    std::string bin = dir + "/broken-bin";
    ASSERT_EQ(run("mkdir -p " + bin + " && printf '#!/bin/sh\\nexit 1\\n' >" + bin +
                  "/ffmpeg && chmod +x " + bin + "/ffmpeg").status, 0);
    std::string empty = dir + "/empty-bin";
    ASSERT_EQ(run("mkdir -p " + empty).status, 0);
    struct Case {
        const char *what, *env, *args, *says;
    } cases[] = {
        {"no ffmpeg", "PATH=EMPTY", "--video OUT", "video: cannot run ffmpeg"},
        {"ffmpeg exits at once", "PATH=BROKEN", "--video OUT", "video: ffmpeg stopped taking frames"},
        {"unwritable output", "", "--video DIR/no/such/dir/x.mp4", "video: cannot write"},
        {"frame rate other than 30 or 60", "", "--video OUT --fps 24", "60 or 30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = dir + "/fail.mp4";
        std::string env = c.env, args = c.args;
        if (env == "PATH=EMPTY") env = "PATH=" + empty;
        if (env == "PATH=BROKEN") env = "PATH=" + bin;
        for (size_t at; (at = args.find("OUT")) != std::string::npos;) args.replace(at, 3, out);
        for (size_t at; (at = args.find("DIR")) != std::string::npos;) args.replace(at, 3, dir);
        Outcome r = frames(args, env);
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_FALSE(exists(out));
        EXPECT_FALSE(exists(out + ".part"));
    }
}

TEST_F(Capture, NoSoundtrackNoVideo)
{
    std::string bare = dir + "/bare";
    ASSERT_EQ(run("mkdir -p " + bare + "/data && ln -sf " + dir + "/shaders " + bare).status, 0);
    Outcome r = run("cd " + bare + " && " NIMBORA_FRAMES " --video " + bare + "/x.mp4");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(std::string("video: cannot read ") + SOUNDTRACK), std::string::npos) << r.out;
    EXPECT_FALSE(exists(bare + "/x.mp4"));
}

}  // namespace
