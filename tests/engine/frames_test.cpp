// nimbora-frames as its users run it: from a directory holding data/ and
// shaders/, on the test bench's display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return &rgb[((size_t)y * w + x) * 3]; }
};

Picture load(const std::string &path)
{
    Picture p;
    EXPECT_TRUE(read_rgb_png(path, &p.w, &p.h, &p.rgb)) << path;
    return p;
}

int frames(const std::string &dir, const std::string &args, const std::string &out = "/dev/null")
{
    std::string cmd = "cd " + dir + " && " NIMBORA_FRAMES " " + args + " >" + out + " 2>&1";
    int status = system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool near(const uint8_t *px, int r, int g, int b)
{
    return abs(px[0] - r) <= 2 && abs(px[1] - g) <= 2 && abs(px[2] - b) <= 2;
}

class Frames : public ::testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite()
    {
        dir = make_fixture_dir(true);
        // Only the logo: everything else missing, as before the content exists.
        std::vector<uint8_t> rgba(64 * 48 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 250;
            rgba[i + 1] = 200;
            rgba[i + 2] = 40;
            rgba[i + 3] = 255;
        }
        write_rgba_png(dir + "/data/nimbora_logo.png", 64, 48, rgba);
    }
    static void TearDownTestSuite() { remove_dir(dir); }
};
std::string Frames::dir;

TEST_F(Frames, WritesEachAskedTimeUnderItsOwnName)
{
    ASSERT_EQ(frames(dir, "--out out 0 16 32 33 150.5"), 0);
    for (const char *name : {"0", "16", "32", "33", "150.5"}) {
        Picture p = load(dir + "/out/" + name + ".png");
        EXPECT_EQ(p.w, 1024) << name;
        EXPECT_EQ(p.h, 768) << name;
    }
    // The logo fills the middle from the start and grows over the corners:
    // at 0 s the top right still shows the clear colour, at 32 s no longer.
    Picture start = load(dir + "/out/0.png"), late = load(dir + "/out/32.png");
    EXPECT_TRUE(near(start.at(512, 384), 250, 200, 40));
    EXPECT_TRUE(near(late.at(512, 384), 250, 200, 40));
    EXPECT_TRUE(near(start.at(1023, 0), 107, 128, 140));
    EXPECT_TRUE(near(late.at(1023, 0), 250, 200, 40));
}

TEST_F(Frames, SheetPlaysTheWholeTimelineWithFilesMissing)
{
    ASSERT_EQ(frames(dir, "--sheet sheet.png"), 0) << "every scene survives missing files";
    Picture sheet = load(dir + "/sheet.png");
    EXPECT_EQ(sheet.w, 6 * (256 + 4) + 4);
    EXPECT_EQ(sheet.h, 5 * (192 + 12 + 4) + 4);
    // The first tile is the logo, and under it its label.
    EXPECT_TRUE(near(sheet.at(4 + 128, 4 + 96), 250, 200, 40));
    int ink = 0;
    for (int y = 4 + 192; y < 4 + 192 + 12; y++)
        for (int x = 4; x < 4 + 256; x++)
            ink += sheet.at(x, y)[0] > 200;
    EXPECT_GT(ink, 20);
}

TEST_F(Frames, RefusesWhatItCannotDo)
{
    EXPECT_EQ(frames(dir, "--help", dir + "/help.txt"), 0);
    EXPECT_EQ(frames(dir, ""), 2);
    EXPECT_EQ(frames(dir, "--out out soon"), 2);
    EXPECT_EQ(frames(dir, "--out out -1"), 2);
    EXPECT_EQ(frames(dir, "--fps 0 --out out 1"), 2);
    EXPECT_EQ(frames(dir, "--out /nonexistent/deeper 1"), 1);
}

}  // namespace
