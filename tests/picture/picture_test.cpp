// The picture fills whatever window the demo gets: 4:3, as large as the
// window holds, centred, with black bars on the other two sides. Seen in
// screenshots of the demo's window, on the screen of the bench the tests run
// under (NIMBORA_EXPECT_PICTURE names where the picture must lie there) and
// on a private X server whose window the test resizes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "demo_run.h"
#include "x_user.h"
#include "screenshot.h"
#include "xserver.h"

namespace {

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A few frames more, so the last size change has been drawn.
void settle(const DemoRun &run)
{
    sleep_ms(300);
    int swaps = count_lines(run, "swap");
    wait_for_lines(run, "swap", swaps + 3, 20);
}

std::string mode_text(const ScreenMode &m)
{
    return std::to_string(m.size) + " " + std::to_string(m.rotation) + " " + std::to_string(m.rate);
}

// The frame renderer's 1024 x 768 frames at these times, in dir.
bool reference_frames(const std::string &dir, const std::string &times)
{
    std::string cmd = "cd " NIMBORA_DEMO_DIR " && " NIMBORA_FRAMES " --fps 1 --out " + dir + " " +
                      times + " >/dev/null";
    return system(cmd.c_str()) == 0;
}

// How close the picture's rectangle of a shot, brought to 1024 x 768, comes
// to a 1024 x 768 frame, in dB; 1000 where they are the same. Taken from
// ImageMagick's normalised mean squared error, the figure in parentheses,
// which every version prints alike (its PSNR of identical pictures is "inf"
// in some versions and 0 in others).
double psnr_against(const Shot &shot, const Rect &r, const std::string &frame)
{
    std::string cmd = "convert -size " + std::to_string(shot.width) + "x" +
                      std::to_string(shot.height) + " -depth 8 rgb:" + shot.file + " -crop " +
                      to_string(r) + " +repage -resize '1024x768!' png:- | compare -metric MSE - " +
                      frame + " null: 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    char text[128] = {};
    if (!p || !fgets(text, sizeof text, p)) {
        if (p) pclose(p);
        return -1;
    }
    pclose(p);
    const char *open = strchr(text, '(');
    if (!open)
        return -1;
    double mse = atof(open + 1);
    return mse <= 0 ? 1000 : -10 * log10(mse);
}

}  // namespace

// On the bench's screen: the picture where NIMBORA_EXPECT_PICTURE says, every
// pixel around it black; Escape ends the run with status 0 and leaves the
// display mode as it was found.
TEST(Screen, PictureFillsTheWindowAt4To3AndEscapeLeavesTheScreenAsFound)
{
    const char *want = getenv("NIMBORA_EXPECT_PICTURE");
    ASSERT_NE(want, nullptr) << "NIMBORA_EXPECT_PICTURE names where the picture must lie";
    Rect expected = parse_rect(want);
    ASSERT_GT(expected.w, 0) << want;
    ScreenMode before = screen_mode("");
    std::string size_before = screen_size("");
    DemoRun run = start_demo();
    ASSERT_TRUE(wait_for_lines(run, "swap", 5, 30)) << read_file(run.out);
    settle(run);
    Window window = demo_window(run);
    Shot shot = screenshot("", window, run.dir);
    ASSERT_FALSE(shot.rgb.empty());
    EXPECT_EQ(to_string(lit_box(shot)), to_string(expected))
        << "window " << shot.width << "x" << shot.height;
    EXPECT_EQ(escape_until_it_ends(run, window, 20), 0) << read_file(run.out);
    EXPECT_EQ(mode_text(screen_mode("")), mode_text(before));
    EXPECT_EQ(screen_size(""), size_before);
}

// The breaking glass copies the picture's own rectangle at its size: before
// the break it shows the frame as drawn, and the shards carry the whole frame.
// Frames on a scripted clock against the frame renderer's at 1024 x 768.
TEST(Screen, BreakingGlassShowsTheWholeFrame)
{
    const char *want = getenv("NIMBORA_EXPECT_PICTURE");
    ASSERT_NE(want, nullptr) << "NIMBORA_EXPECT_PICTURE names where the picture must lie";
    Rect expected = parse_rect(want);
    char tmpl[] = "/tmp/nimbora-picture.XXXXXX";
    std::string dir = mkdtemp(tmpl);
    ASSERT_TRUE(reference_frames(dir, "152.5 158"));
    for (const char *t : {"152.5", "158"}) {
        DemoRun run = start_demo({{"LD_PRELOAD", std::string(NIMBORA_OBSERVE_LIB) + ":" + NIMBORA_E2E_SHIM},
                                  {"NIMBORA_E2E_TIMES", t},
                                  {"NIMBORA_E2E_LOG", "/dev/null"}});
        ASSERT_TRUE(wait_for_lines(run, "swap", 3, 30)) << read_file(run.out);
        settle(run);
        Shot shot = screenshot("", demo_window(run), run.dir);
        ASSERT_FALSE(shot.rgb.empty());
        EXPECT_EQ(to_string(lit_box(shot)), to_string(expected)) << t;
        double psnr = psnr_against(shot, expected, dir + "/" + t + ".png");
        printf("breaking glass at %s s: %.1f dB against the 1024 x 768 frame\n", t, psnr);
        fflush(stdout);  // before the next demo forks with a copy of the buffer
        EXPECT_GT(psnr, 25) << t;
        kill(run.pid, SIGTERM);
        EXPECT_EQ(wait_demo(run, 20), 0);
    }
    system(("rm -rf '" + dir + "'").c_str());
}

// The capture made at the window's size shows the picture the window shows:
// where the picture lies, and what it holds at the same moment. The capture
// is drawn at twice the size and filtered down, as a release's is; the
// window draws at its own size, so only the edges differ.
TEST(Screen, CaptureAtTheWindowsSizeShowsTheWindowsPicture)
{
    std::string dir = scratch_demo("capture");
    ASSERT_TRUE(short_soundtrack(dir, 2.0));
    DemoRun run = start_demo({{"LD_PRELOAD", std::string(NIMBORA_OBSERVE_LIB) + ":" + NIMBORA_E2E_SHIM},
                              {"NIMBORA_E2E_TIMES", "1.25"},
                              {"NIMBORA_E2E_LOG", "/dev/null"}},
                             true, dir);
    ASSERT_TRUE(wait_for_lines(run, "swap", 3, 30)) << read_file(run.out);
    settle(run);
    Shot shot = screenshot("", demo_window(run), run.dir);
    ASSERT_FALSE(shot.rgb.empty());
    kill(run.pid, SIGTERM);
    EXPECT_EQ(wait_demo(run, 20), 0);

    std::string size = std::to_string(shot.width) + "x" + std::to_string(shot.height);
    std::string video = dir + "/capture.mp4", still = dir + "/capture-1.25.png";
    ASSERT_EQ(run_command("cd " + dir + " && " NIMBORA_FRAMES " --video " + video + " --size " +
                          size + " --supersample 2 >/dev/null"), 0);
    ASSERT_EQ(run_command("ffmpeg -v error -nostdin -y -ss 1.25 -i " + video + " -frames:v 1 " +
                          still), 0);
    double db = psnr_of_shot(shot, still);
    printf("capture at %s against the window at 1.25 s: %.1f dB\n", size.c_str(), db);
    fflush(stdout);
    EXPECT_GT(db, 30);
    remove_dir(dir);
}

// The window's size changes after it was mapped, more than once: the picture
// follows each ConfigureNotify. No window manager: the test resizes it.
TEST(Resize, PictureFollowsEachNewSize)
{
    XServer server("1280x1024", false);
    ASSERT_FALSE(server.display.empty());
    DemoRun run = start_demo({{"DISPLAY", server.display}});
    ASSERT_TRUE(wait_for_lines(run, "swap", 3, 30)) << read_file(run.out);
    Window window = demo_window(run);
    struct Case {
        int w, h;
        const char *picture;
    };
    const Case cases[] = {
        {1025, 768, "1024x768+0+0"},   // one column more: the picture stays, a bar of one column
        {800, 400, "533x400+133+0"},   // wide: bars left and right
        {600, 800, "600x450+0+175"},   // tall: bars above and below
        {1024, 768, "1024x768+0+0"},   // the size asked: no bars
        {1280, 1024, "1280x960+0+32"},
    };
    Display *d = XOpenDisplay(server.display.c_str());
    ASSERT_NE(d, nullptr);
    for (const Case &c : cases) {
        XResizeWindow(d, window, c.w, c.h);
        XSync(d, False);
        settle(run);
        Shot shot = screenshot(server.display, window, run.dir);
        ASSERT_EQ(shot.width, c.w);
        ASSERT_EQ(shot.height, c.h);
        EXPECT_EQ(to_string(lit_box(shot)), c.picture) << c.w << "x" << c.h;
    }
    XCloseDisplay(d);
    kill(run.pid, SIGTERM);
    EXPECT_EQ(wait_demo(run, 20), 0);
}
