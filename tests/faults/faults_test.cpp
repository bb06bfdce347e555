// The real demo under faults: damaged or missing files, no sound, a sound
// server that dies, a loaded machine, signals, a close request and a refused
// mode. Each run checks that the demo goes on drawing, ends with status 0 on
// Escape (1 where nothing can run), leaves the screen mode as it found it,
// names what failed in one line on standard output, and that no sanitizer
// complains (in a sanitizer build).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"

namespace {

const char OBJ[] = "data/balloon.obj";
const char PNG[] = "data/nimbora_logo.png";
const char WEIGHTS[] = "data/monster_attr.txt";
const char SHADER[] = "shaders/default.vs";
const char FRAGMENT[] = "shaders/default.fs";
const char MUSIC[] = "data/sorrelune.ogg";

// Three vertices with their texture coordinates and normals, as the reader wants them.
std::string corners(bool texcoords = true, bool normals = true)
{
    std::string s;
    for (const char *v : {"v 0 0 0\n", "v 1 0 0\n", "v 0 1 0\n"}) {
        s += v;
        if (texcoords)
            s += "vt 0 0\n";
        if (normals)
            s += "vn 0 0 1\n";
    }
    return s;
}

std::string long_line(const char *start, const char *repeat)
{
    std::string s = start;
    while (s.size() < 10000)
        s += repeat;
    return s.substr(0, 10000) + "\n";
}

// A picture of the logo's name made by ImageMagick with the given options.
void picture(const std::string &dir, const char *options)
{
    write_file(dir, PNG, "");
    std::string cmd = std::string("convert ") + options + " '" + dir + "/" + PNG + "'";
    ASSERT_EQ(run_command(cmd), 0) << cmd;
}

bool contains(const std::string &text, const std::string &piece)
{
    return text.find(piece) != std::string::npos;
}

std::string first_line_with(const std::string &text, const std::string &piece)
{
    size_t at = text.find(piece);
    if (at == std::string::npos)
        return "";
    size_t start = text.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, text.find('\n', at) - start);
}

}  // namespace

// ---- damaged, missing and odd files, on the bench's display and sound ----

// Removes the named folders of a scratch copy and leaves its binary alone in a
// bin/ folder of its own, so that its own folder holds none of its files.
static void remove_folders(const std::string &dir, std::initializer_list<const char *> names)
{
    std::string rm = "rm -rf";
    for (const char *name : names)
        rm += " '" + dir + "/" + name + "'";
    run_command(rm + " && mkdir '" + dir + "/bin' && cp '" NIMBORA_DEMO_BINARY "' '" + dir +
                "/bin/' && ln -sf bin/nimbora '" + dir + "/nimbora'");
}

struct Fault {
    const char *name;
    void (*damage)(const std::string &dir);
    std::vector<const char *> lines;  // pieces of lines the output must hold, each once
    bool clean = false;               // a file read as it is: nothing may be printed
};

void PrintTo(const Fault &c, std::ostream *os) { *os << c.name; }

class Files : public ::testing::TestWithParam<Fault> {};

// The demo visits every row of the timeline on a scripted clock, so each
// damaged resource is drawn (or skipped) by the scenes that use it.
TEST_P(Files, DemoGoesOnNamesTheFaultAndEndsOnEscape)
{
    const Fault &c = GetParam();
    std::string dir = scratch_demo("faults");
    c.damage(dir);
    std::string before = screen_size("");
    DemoRun run = start_in(dir, {}, every_row_times());
    Reaper reaper{run};
    ASSERT_TRUE(wait_for_swaps(run, 60, 90))
        << "no frames: " << read_file(run.out) << sanitizer_report(run);
    int swaps = count_lines(run, "swap");
    EXPECT_TRUE(wait_for_swaps(run, swaps + 5, 20)) << "the demo stopped drawing";
    EXPECT_TRUE(press_escape("", demo_window(run), kWaitAndPoint));
    EXPECT_EQ(wait_demo(run, 30), 0) << read_file(run.out);
    EXPECT_EQ(screen_size(""), before);

    std::string out = read_file(run.out);
    printf("%s: %d frames; said: %s\n", c.name, count_lines(run, "swap"),
           out.empty() ? "nothing" : out.substr(0, out.find('\n')).c_str());
    for (const char *piece : c.lines) {
        std::string line = first_line_with(out, piece);
        EXPECT_FALSE(line.empty()) << "no line with \"" << piece << "\" in:\n" << out;
        if (line.empty())
            continue;
        size_t n = 0;
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            n++;
        EXPECT_EQ(n, 1u) << line;
    }
    if (c.clean) {
        EXPECT_EQ(out, "") << "a file the demo reads as it is must not be reported";
    }
    EXPECT_EQ(sanitizer_report(run), "");
    run_command("rm -rf '" + dir + "'");
}

INSTANTIATE_TEST_SUITE_P(
    Demo, Files,
    ::testing::Values(
        Fault{"Intact", [](const std::string &) {}, {}, true},
        // Each kind of file missing, empty, cut in half and replaced by random bytes.
        Fault{"ObjMissing", [](const std::string &d) { remove_file(d, OBJ); }, {"data/balloon.obj"}},
        Fault{"ObjEmpty", [](const std::string &d) { write_file(d, OBJ, ""); }, {"data/balloon.obj"}},
        Fault{"ObjTruncated", [](const std::string &d) { truncate_file(d, OBJ); }, {"data/balloon.obj"}},
        Fault{"ObjRandom", [](const std::string &d) { randomize_file(d, OBJ); }, {"data/balloon.obj"}},
        Fault{"PngMissing", [](const std::string &d) { remove_file(d, PNG); },
              {"texture: cannot read data/nimbora_logo.png: No such file"}},
        Fault{"PngEmpty", [](const std::string &d) { write_file(d, PNG, ""); },
              {"texture: cannot read data/nimbora_logo.png: not a PNG file"}},
        Fault{"PngTruncated", [](const std::string &d) { truncate_file(d, PNG); },
              {"texture: cannot read data/nimbora_logo.png"}},
        Fault{"PngRandom", [](const std::string &d) { randomize_file(d, PNG); },
              {"texture: cannot read data/nimbora_logo.png: not a PNG file"}},
        Fault{"WeightsMissing", [](const std::string &d) { remove_file(d, WEIGHTS); },
              {"mesh3d: cannot read data/monster_attr.txt"}},
        Fault{"WeightsEmpty", [](const std::string &d) { write_file(d, WEIGHTS, ""); },
              {}, false},
        Fault{"WeightsTruncated", [](const std::string &d) { truncate_file(d, WEIGHTS); },
              {}, false},
        Fault{"WeightsRandom", [](const std::string &d) { randomize_file(d, WEIGHTS); },
              {}, false},
        Fault{"ShaderMissing", [](const std::string &d) { remove_file(d, SHADER); },
              {"shaders/default.vs"}},
        Fault{"ShaderEmpty", [](const std::string &d) { write_file(d, SHADER, ""); },
              {"shaders/default.vs"}},
        Fault{"ShaderTruncated", [](const std::string &d) { truncate_file(d, SHADER); },
              {"shaders/default.vs"}},
        Fault{"ShaderRandom", [](const std::string &d) { randomize_file(d, SHADER); },
              {"shaders/default.vs"}},
        Fault{"SoundtrackMissing", [](const std::string &d) { remove_file(d, MUSIC); },
              {"music: cannot open data/sorrelune.ogg: No such file"}},
        Fault{"SoundtrackEmpty", [](const std::string &d) { write_file(d, MUSIC, ""); },
              {"music: cannot play data/sorrelune.ogg"}},
        // The music ends where the file does, and the demo with it.
        Fault{"SoundtrackTruncated", [](const std::string &d) { truncate_file(d, MUSIC); }, {}, true},
        Fault{"SoundtrackRandom", [](const std::string &d) { randomize_file(d, MUSIC); },
              {"music: cannot play data/sorrelune.ogg: not an Ogg Vorbis stream"}},
        // Whole folders, and none in the demo's own folder either: a copy of
        // the binary that stands alone.
        Fault{"DataMissing", [](const std::string &d) { remove_folders(d, {"data"}); },
              {"data/terrain.obj", "data/nimbora_logo.png", "data/monster_attr.txt",
               "data/sorrelune.ogg", "/bin holds data/ and shaders/"}},
        Fault{"ShadersMissing", [](const std::string &d) { remove_folders(d, {"shaders"}); },
              {"shaders/default.vs", "shaders/bunch.fs", "/bin holds data/ and shaders/"}},
        Fault{"NeitherFolder", [](const std::string &d) { remove_folders(d, {"data", "shaders"}); },
              {"data/teleport.obj", "data/velk_texture.png", "shaders/fadeout.fs",
               "data/sorrelune.ogg", "main: neither /tmp/nimbora-faults.", "/bin holds data/ and shaders/"}},
        // OBJ files the reader must refuse or take as they are.
        Fault{"ObjFaceOutOfRange",
              [](const std::string &d) { write_file(d, OBJ, corners() + "f 1 2 3\nf 1 2 9\n"); },
              {"mesh3d: cannot read data/balloon.obj: line 11: face uses vertex 9"}},
        Fault{"ObjFaceZero", [](const std::string &d) { write_file(d, OBJ, corners() + "f 0 1 2\n"); },
              {"mesh3d: cannot read data/balloon.obj: line 10: face field is not a vertex number"}},
        Fault{"ObjFaceNegative",
              [](const std::string &d) { write_file(d, OBJ, corners() + "f -3 -2 -1\n"); },
              {"mesh3d: cannot read data/balloon.obj: line 10: face field is not a vertex number"}},
        Fault{"ObjNoNormals",
              [](const std::string &d) { write_file(d, OBJ, corners(true, false) + "f 1 2 3\n"); },
              {"mesh3d: cannot read data/balloon.obj: line 7: face uses vertex 1, but there are 3 "
               "vertices, 0 normals"}},
        Fault{"ObjNoTexcoords",
              [](const std::string &d) { write_file(d, OBJ, corners(false, true) + "f 1 2 3\n"); },
              {"and 0 texture coordinates"}},
        Fault{"ObjLongLines",
              [](const std::string &d) {
                  write_file(d, OBJ, long_line("# ", "comment ") + read_original(d, OBJ) +
                                         long_line("f 1 2 3", " 4") + long_line("vn 0 0 1", " 1"));
              },
              {}, true},
        Fault{"Weights100000Lines",
              [](const std::string &d) {
                  std::string s;
                  for (int i = 0; i < 100000; i++)
                      s += i % 2 ? "0.5\n" : "1\n";
                  write_file(d, WEIGHTS, s);
              },
              {"mesh3d: data/monster_attr.txt holds more than 5504 weights; the rest is ignored"}},
        // Pictures that are not 8-bit RGB or RGBA are converted on the way in.
        Fault{"PngGrey", [](const std::string &d) {
                  picture(d, "-size 64x64 gradient: -define png:color-type=0 -depth 8"); }, {}, true},
        Fault{"PngPalette", [](const std::string &d) {
                  picture(d, "-size 64x64 plasma:fractal -seed 3 -colors 16 -define png:color-type=3"); }, {}, true},
        Fault{"Png16Bit", [](const std::string &d) {
                  picture(d, "-size 64x64 gradient:red-blue -depth 16 -define png:color-type=2"); }, {}, true},
        Fault{"Png1Bit", [](const std::string &d) {
                  picture(d, "-size 64x64 pattern:checkerboard -monochrome -define png:bit-depth=1 "
                             "-define png:color-type=0"); }, {}, true},
        Fault{"PngInterlaced", [](const std::string &d) {
                  picture(d, "-size 64x64 gradient:yellow-green -interlace PNG -define png:color-type=2"); }, {}, true},
        Fault{"PngOddWidthRgb", [](const std::string &d) {
                  picture(d, "-size 63x41 gradient:white-red -define png:color-type=2"); }, {}, true},
        Fault{"Png8192Square", [](const std::string &d) {
                  picture(d, "-size 8192x8192 xc:orange -define png:color-type=2"); }, {}, true},
        // Shaders that do not compile or do not link.
        Fault{"ShaderDoesNotCompile",
              [](const std::string &d) {
                  write_file(d, FRAGMENT, "void main() { gl_FragColor = vec4(1.0) }\n");
              },
              {"shaders/default.fs"}},
        Fault{"ShaderDoesNotLink",
              [](const std::string &d) {
                  write_file(d, FRAGMENT, "vec4 shade() { return vec4(1.0); }\n");
              },
              {"shaders/default.fs"}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- no sound ----

struct Silence {
    const char *name;
    Env env;
    const char *line;
};

void PrintTo(const Silence &c, std::ostream *os) { *os << c.name; }

class NoSound : public ::testing::TestWithParam<Silence> {};

TEST_P(NoSound, DemoRunsSilentlyUntilEscape)
{
    const Silence &c = GetParam();
    std::string dir = scratch_demo("faults");
    write_file(dir, "asound.conf", "pcm.!default { type hw card 7 device 0 }\n");
    Env env = c.env;
    for (auto &kv : env)
        if (kv.second == "DIR/asound.conf")
            kv.second = dir + "/asound.conf";
    DemoRun run = start_in(dir, env);
    Reaper reaper{run};
    ASSERT_TRUE(wait_for_swaps(run, 10, 90)) << read_file(run.out);
    EXPECT_TRUE(press_escape("", demo_window(run), kWaitAndPoint));
    EXPECT_EQ(wait_demo(run, 30), 0);
    std::string out = read_file(run.out);
    EXPECT_TRUE(contains(out, c.line)) << out;
    EXPECT_EQ(sanitizer_report(run), "");
    run_command("rm -rf '" + dir + "'");
}

INSTANTIATE_TEST_SUITE_P(
    Demo, NoSound,
    ::testing::Values(
        Silence{"NoAudioServer", {{"PULSE_SERVER", "unix:/nonexistent/pulse/native"}},
                "music: cannot open the playback device \"default\"; the demo runs without sound"},
        Silence{"NoAlsaDevice", {{"ALSA_CONFIG_PATH", "DIR/asound.conf"}},
                "music: cannot open the playback device \"default\"; the demo runs without sound"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Sound, ServerKilledWhileTheDemoPlays)
{
    AudioServer pulse;
    std::string dir = scratch_demo("faults");
    DemoRun run = start_in(dir, {{"PULSE_SERVER", pulse.server}});
    Reaper reaper{run};
    ASSERT_TRUE(wait_for_swaps(run, 10, 90)) << read_file(run.out);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // a few periods played
    pulse.kill_now();
    int swaps = count_lines(run, "swap");
    EXPECT_TRUE(wait_for_swaps(run, swaps + 20, 20)) << "the demo stopped drawing";
    EXPECT_TRUE(press_escape("", demo_window(run), kWaitAndPoint));
    EXPECT_EQ(wait_demo(run, 30), 0) << read_file(run.out);
    std::string out = read_file(run.out);
    EXPECT_TRUE(contains(out, "music: the playback device \"default\" failed")) << out;
    EXPECT_EQ(sanitizer_report(run), "");
    run_command("rm -rf '" + dir + "'");
}

// Every core busy, and twice the whole process held still for longer than
// the device's buffer lasts (as a machine that swaps does): the music still
// reaches its end and ends the demo. (The sound server's ALSA device plays
// silence through such a gap and reports no underrun to the demo; the
// recovery from reported underruns is the music tests' part.)
TEST(Sound, EveryCoreBusyTheMusicStillEndsTheDemo)
{
    std::string dir = scratch_demo("faults");
    short_soundtrack(dir, 4);
    CpuLoad load;
    DemoRun run = start_in(dir);
    Reaper reaper{run};
    ASSERT_TRUE(wait_for_swaps(run, 10, 90)) << read_file(run.out);
    for (int i = 0; i < 2; i++) {
        kill(run.pid, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        kill(run.pid, SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    EXPECT_EQ(wait_demo(run, 60), 0) << read_file(run.out);
    EXPECT_GT(count_lines(run, "swap"), 0);
    std::string out = read_file(run.out);
    int underruns = 0;
    for (size_t at = out.find("underrun "); at != std::string::npos; at = out.find("underrun ", at + 1))
        underruns++;
    printf("under load: %d frames, %d underruns recovered\n", count_lines(run, "swap"), underruns);
    EXPECT_EQ(sanitizer_report(run), "");
    run_command("rm -rf '" + dir + "'");
}

// ---- how a run ends, on a server that has a 1024 x 768 mode to switch to ----

enum Stop { ESCAPE, SIGNAL_AT_START, SIGNAL_IN_LOAD, SIGNAL_IN_SCENE, CLOSE_REQUEST };

struct Ending {
    const char *name;
    Stop stop;
    int signal;
    const char *refused_rate;  // a rate the server refuses, or null
};

void PrintTo(const Ending &c, std::ostream *os) { *os << c.name; }

class Endings : public ::testing::TestWithParam<Ending> {};

TEST_P(Endings, StatusZeroAndTheModeRestored)
{
    const Ending &c = GetParam();
    XServer server("1280x1024", true);
    ASSERT_EQ(screen_size(server.display), "1280x1024");
    std::string dir = scratch_demo("faults");
    Env env = {{"DISPLAY", server.display}};
    if (c.stop == SIGNAL_AT_START)
        env.push_back({"NIMBORA_OBSERVE_SIGNAL_AT_MAP", std::to_string(c.signal)});
    if (c.stop == SIGNAL_IN_LOAD)
        env.push_back({"NIMBORA_FAULT_SLOW_UPLOAD_MS", "60"});  // a load of well over a second
    if (c.refused_rate)
        env.push_back({"NIMBORA_OBSERVE_REFUSED_RATE", c.refused_rate});
    DemoRun run = start_in(dir, env);
    Reaper reaper{run};
    if (c.stop == SIGNAL_IN_LOAD) {
        // The window is mapped before the pictures go up.
        ASSERT_TRUE(wait_for_lines(run, "map", 1, 60));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(run.pid, c.signal);
        EXPECT_EQ(wait_demo(run, 60), 0) << read_file(run.out);
        EXPECT_EQ(count_lines(run, "swap"), 0);
    } else if (c.stop == SIGNAL_AT_START) {
        // Raised after the mode switch, before anything is loaded: the
        // load still runs, no frame is drawn, and the teardown follows.
        EXPECT_EQ(wait_demo(run, 60), 0) << read_file(run.out);
        EXPECT_EQ(count_lines(run, "swap"), 0);
    } else {
        ASSERT_TRUE(wait_for_swaps(run, 10, 90)) << read_file(run.out);
        EXPECT_EQ(screen_size(server.display), c.refused_rate ? "1280x1024" : "1024x768");
        if (c.stop == SIGNAL_IN_SCENE)
            kill(run.pid, c.signal);
        else if (c.stop == CLOSE_REQUEST)
            EXPECT_TRUE(request_close(server.display, demo_window(run)));
        else
            EXPECT_TRUE(press_escape(server.display, demo_window(run), kWaitAndPoint));
        EXPECT_EQ(wait_demo(run, 30), 0) << read_file(run.out);
    }
    EXPECT_EQ(count_lines(run, "mode"), 2) << "a switch and a restore";
    EXPECT_EQ(screen_size(server.display), "1280x1024");
    if (c.refused_rate) {
        EXPECT_TRUE(contains(read_file(run.out), "x11: X error: BadValue")) << read_file(run.out);
    }
    EXPECT_EQ(sanitizer_report(run), "");
    run_command("rm -rf '" + dir + "'");
}

INSTANTIATE_TEST_SUITE_P(
    Demo, Endings,
    ::testing::Values(Ending{"Escape", ESCAPE, 0, nullptr},
                      Ending{"SigintAtStart", SIGNAL_AT_START, SIGINT, nullptr},
                      Ending{"SigtermAtStart", SIGNAL_AT_START, SIGTERM, nullptr},
                      Ending{"SighupAtStart", SIGNAL_AT_START, SIGHUP, nullptr},
                      Ending{"SigintInLoad", SIGNAL_IN_LOAD, SIGINT, nullptr},
                      Ending{"SigtermInLoad", SIGNAL_IN_LOAD, SIGTERM, nullptr},
                      Ending{"SighupInLoad", SIGNAL_IN_LOAD, SIGHUP, nullptr},
                      Ending{"SigintInScene", SIGNAL_IN_SCENE, SIGINT, nullptr},
                      Ending{"SigtermInScene", SIGNAL_IN_SCENE, SIGTERM, nullptr},
                      Ending{"SighupInScene", SIGNAL_IN_SCENE, SIGHUP, nullptr},
                      Ending{"CloseRequest", CLOSE_REQUEST, 0, nullptr},
                      Ending{"ModeRefused", ESCAPE, 0, "77"}),
    [](const auto &info) { return std::string(info.param.name); });

// The window manager's own close (what Alt-F4 does): it asks the demo with
// WM_DELETE_WINDOW, and the demo ends as on Escape.
TEST(WindowManager, CloseRequestEndsTheDemo)
{
    std::string dir = scratch_demo("faults");
    DemoRun run = start_in(dir);
    Reaper reaper{run};
    ASSERT_TRUE(wait_for_swaps(run, 10, 90)) << read_file(run.out);
    EXPECT_TRUE(close_through_window_manager("", demo_window(run)));
    EXPECT_EQ(wait_demo(run, 30), 0) << read_file(run.out);
    EXPECT_GE(count_lines(run, "event 33"), 1) << "the request came as a client message";
    EXPECT_EQ(sanitizer_report(run), "");
    run_command("rm -rf '" + dir + "'");
}

// ---- nothing can run ----

TEST(NothingRuns, NoDisplay)
{
    std::string dir = scratch_demo("faults");
    DemoRun run = start_in(dir, {{"DISPLAY", ":59317"}});
    Reaper reaper{run};
    EXPECT_EQ(wait_demo(run, 30), 1);
    EXPECT_EQ(read_file(run.out), "x11: cannot open the X display (is DISPLAY set?)\n");
    EXPECT_EQ(sanitizer_report(run), "");
    run_command("rm -rf '" + dir + "'");
}

TEST(NothingRuns, NoOpenGL)
{
    XServer server("1280x1024", true, false);
    ASSERT_FALSE(server.display.empty());
    std::string dir = scratch_demo("faults");
    DemoRun run = start_in(dir, {{"DISPLAY", server.display}});
    Reaper reaper{run};
    EXPECT_EQ(wait_demo(run, 30), 1);
    EXPECT_EQ(read_file(run.out), "x11: no double-buffered RGBA visual with a depth buffer\n");
    EXPECT_EQ(screen_size(server.display), "1280x1024");
    EXPECT_EQ(sanitizer_report(run), "");
    run_command("rm -rf '" + dir + "'");
}

// The context fails to become current after the mode was switched: the demo
// cannot draw, so it ends with status 1, but not in the mode it switched to.
TEST(NothingRuns, ContextCannotBeMadeCurrent)
{
    XServer server("1280x1024", true);
    ASSERT_EQ(screen_size(server.display), "1280x1024");
    std::string dir = scratch_demo("faults");
    DemoRun run = start_in(dir, {{"DISPLAY", server.display}, {"NIMBORA_FAULT_MAKE_CURRENT", "1"}});
    Reaper reaper{run};
    EXPECT_EQ(wait_demo(run, 30), 1);
    EXPECT_EQ(read_file(run.out), "x11: cannot make the OpenGL context current\n");
    EXPECT_EQ(count_lines(run, "mode"), 2) << "a switch and a restore";
    EXPECT_EQ(screen_size(server.display), "1280x1024");
    EXPECT_EQ(sanitizer_report(run), "");
    run_command("rm -rf '" + dir + "'");
}

// ---- under valgrind's memcheck (tests/faults/run-sanitized runs it) ----

// Every row of the timeline, then Escape: no invalid read or write, and no
// leak of our own (the drivers' pools are suppressed by valgrind.supp).
// llvmpipe on one thread: Mesa's interpreting rasteriser (softpipe) takes
// minutes for one full-screen shaded frame under memcheck, while llvmpipe's
// generated code is translated once. Minutes long, so not in CI. Music that
// cannot keep up under memcheck prints its underruns; that is all it prints.
TEST(Memcheck, DISABLED_EveryRowThenEscape)
{
    setenv("NIMBORA_FAULTS_SMALL_MESHES", "1", 1);
    std::string dir = scratch_demo("faults");
    std::string log = dir + "/memcheck.log";
    DemoRun run = start_in(dir, {{"LIBGL_ALWAYS_SOFTWARE", "1"}, {"LP_NUM_THREADS", "0"}},
                           every_row_times(1),
                           {"valgrind", "--error-exitcode=99", "--leak-check=full", "--smc-check=all-non-file",
                            "--errors-for-leak-kinds=definite,possible", "--num-callers=40",
                            "--suppressions=" NIMBORA_FAULTS_SOURCE "/valgrind.supp",
                            "--log-file=" + log});
    Reaper reaper{run};
    ASSERT_TRUE(wait_for_swaps(run, 28, 600)) << read_file(run.out) << read_file(log);
    EXPECT_TRUE(press_escape("", demo_window(run), kWaitAndPoint));
    EXPECT_EQ(wait_demo(run, 300), 0) << read_file(log);
    std::string report = read_file(log);
    EXPECT_TRUE(contains(report, "ERROR SUMMARY: 0 errors")) << report;
    std::string out = read_file(run.out);
    for (size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
        std::string line = out.substr(at, out.find('\n', at) - at);
        EXPECT_TRUE(line.rfind("underrun ", 0) == 0 || line.rfind("update error: ", 0) == 0) << line;
    }
    printf("memcheck: %s\n", first_line_with(report, "ERROR SUMMARY").c_str());
    printf("memcheck: %s\n", first_line_with(report, "definitely lost").c_str());
    printf("memcheck: %s\n", first_line_with(report, "possibly lost").c_str());
    run_command("rm -rf '" + dir + "'");
}
