// The real demo binary under apitrace, on a scripted clock that stops on the
// frames where the later scenes hand over: the GL calls of the real run show
// which program each first draw used, the turn, the projections each scene
// leaves, the jump back at 231 s, the frame at exactly 281.5 s, the filters
// the zoom leaves and every credit's inputs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_run.h"
#include "gl_trace.h"

namespace {

std::vector<double> numbers(const std::string &braced)
{
    std::vector<double> v;
    std::string s = braced;
    for (char &c : s)
        if (c == '{' || c == '}' || c == ',')
            c = ' ';
    std::istringstream in(s);
    for (double x; in >> x;)
        v.push_back(x);
    return v;
}

// What the run did, frame by frame, with the state that the calls imply.
struct TracedFrame {
    std::vector<TraceCall> calls;
    std::vector<GLuint> draw_programs;  // the program in use at each draw
    double projection_f = 0;            // the projection's y scale after the frame
};

struct TracedRun {
    std::vector<TracedFrame> frames;
    std::vector<GLuint> programs;   // in creation order: default_prg first
    std::vector<GLuint> textures;   // in generation order: logotex first
    std::map<GLuint, std::map<std::string, std::string>> filters;  // texture -> pname -> value
};

TracedRun read_run(const std::string &dump)
{
    TracedRun run;
    run.frames.emplace_back();
    GLuint program = 0;
    int unit = 0;
    std::map<int, GLuint> bound;
    bool projection_mode = false;
    double projection_f = 0;
    for (const TraceCall &c : read_trace(dump)) {
        if (c.fake)
            continue;
        TracedFrame &f = run.frames.back();
        if (c.name == "glCreateProgram")
            run.programs.push_back(std::stoul(c.result));
        else if (c.name == "glGenTextures")
            run.textures.push_back(std::stoul(c.arg("textures").substr(1)));
        else if (c.name == "glUseProgram")
            program = (GLuint)c.num("program");
        else if (c.name == "glActiveTexture")
            unit = std::stoi(c.arg("texture").substr(strlen("GL_TEXTURE")));
        else if (c.name == "glBindTexture")
            bound[unit] = (GLuint)c.num("texture");
        else if (c.name == "glTexParameteri")
            run.filters[bound[unit]][c.arg("pname")] = c.arg("param");
        else if (c.name == "glMatrixMode")
            projection_mode = c.arg("mode") == "GL_PROJECTION";
        else if (c.name == "glMultMatrixd" && projection_mode)
            projection_f = numbers(c.arg("m"))[5];
        else if (c.name == "glDrawElements")
            f.draw_programs.push_back(program);
        f.calls.push_back(c);
        if (c.name == "glXSwapBuffers") {
            f.projection_f = projection_f;
            run.frames.emplace_back();
        }
    }
    run.frames.pop_back();  // what follows the last swap is the teardown
    return run;
}

std::vector<TraceCall> only(const TracedFrame &f, const std::string &fn)
{
    std::vector<TraceCall> out;
    for (auto &c : f.calls)
        if (c.name == fn)
            out.push_back(c);
    return out;
}

// The value a frame set for a uniform, by the location it looked the name up at.
bool uniform_set(const TracedFrame &f, GLuint program, const std::string &name, double *value)
{
    std::string loc;
    bool found = false;
    GLuint in_use = 0;
    for (auto &c : f.calls) {
        if (c.name == "glUseProgram")
            in_use = (GLuint)c.num("program");
        if (c.name == "glGetUniformLocation" && c.num("program") == program &&
            c.arg("name") == "\"" + name + "\"")
            loc = c.result;
        if (c.name == "glUniform1f" && in_use == program && !loc.empty() && c.arg("location") == loc) {
            *value = c.num("v0");
            found = true;
        }
    }
    return found;
}

// The demo played through apitrace at these times, on a tone of seconds as
// its soundtrack; the calls of the dump that match grep.
void traced_dump(const std::vector<double> &times, double seconds, const char *grep,
                 std::string *dump)
{
    std::string dir = toned_demo(seconds);
    std::string trace = dir + "/run.trace";
    DemoRun demo = start_demo(dir, join(times), "",
                              {{"LD_PRELOAD", std::string(NIMBORA_GLXTRACE) + ":" + NIMBORA_E2E_SHIM},
                               {"TRACE_FILE", trace}});
    ASSERT_EQ(wait_demo(demo, 60), 0) << read_file(demo.out);
    bool dumped = dump_trace(trace, grep, dump);
    remove_scratch(dir);
    ASSERT_TRUE(dumped);
}

}  // namespace

TEST(RealRunTrace, SceneHandOversAsTheGLCallsShowThem)
{
    const std::vector<double> times = {170,    194.9,  195.02, 195.04, 196.19, 196.21, 200,
                                       209.9,  215,    230.99, 231.01, 246.5,  272.05, 281.4,
                                       281.5,  281.6,  302.5,  310,    320,    330,    360};
    std::string dump;
    ASSERT_NO_FATAL_FAILURE(traced_dump(times, 14,
                                        "^(glUseProgram|glXSwapBuffers|glTranslatef|glRotatef|"
                                        "glDrawElements|glClear|glUniform1f|glGetUniformLocation|glMultMatrixd|"
                                        "glMatrixMode|glCreateProgram|glGenTextures|glTexParameteri|"
                                        "glBindTexture|glActiveTexture)$",
                                        &dump));
    TracedRun run = read_run(dump);
    ASSERT_GE(run.frames.size(), times.size()) << "the music ended before every frame was drawn";
    ASSERT_EQ(run.programs.size(), 11u);
    ASSERT_GE(run.textures.size(), 21u);
    auto frame = [&](double t) -> const TracedFrame & {
        for (size_t i = 0; i < times.size(); i++)
            if (times[i] == t)
                return run.frames[i];
        return run.frames.back();
    };
    const GLuint default_prg = run.programs[0], bunch_prg = run.programs[7],
                 tilling_prg = run.programs[2], credit_prg = run.programs[8],
                 title_prg = run.programs[9], fade_prg = run.programs[10];
    const GLuint ballstiltex = run.textures[1], tillingtex = run.textures[10],
                 eyestiltex = run.textures[11], girlstiltex = run.textures[12];

    // The chase: its first frame draws sky and forest with default_prg, the
    // next in the fixed pipeline; the turn comes all at once after 1.2 s.
    EXPECT_EQ(frame(195.02).draw_programs.at(0), default_prg);
    EXPECT_EQ(frame(195.02).draw_programs.at(1), default_prg);
    EXPECT_EQ(frame(195.04).draw_programs.at(0), 0u);
    EXPECT_EQ(frame(195.04).draw_programs.at(1), 0u);
    EXPECT_EQ(only(frame(196.19), "glRotatef").at(0).num("angle"), 0);
    EXPECT_EQ(only(frame(196.19), "glRotatef").at(1).num("angle"), 0);
    EXPECT_EQ(only(frame(196.21), "glRotatef").at(0).num("angle"), -4);
    EXPECT_EQ(only(frame(196.21), "glRotatef").at(1).num("angle"), 181);

    // Projections: 20 degrees from the side view until the teleport, then
    // 60 degrees for the rest of the run, the credits included.
    const double narrow = 1 / std::tan(10 * M_PI / 180), wide = 1 / std::tan(30 * M_PI / 180);
    EXPECT_NEAR(frame(200).projection_f, narrow, 1e-9);
    EXPECT_NEAR(frame(209.9).projection_f, narrow, 1e-9);
    EXPECT_NEAR(frame(215).projection_f, wide, 1e-9);
    EXPECT_NEAR(frame(330).projection_f, wide, 1e-9);
    EXPECT_TRUE(only(frame(330), "glMultMatrixd").empty());

    // At 231 s monster and balloon jump back to where they stood at 210 s.
    auto monster_z = [&](double t) -> double {
        for (auto &c : only(frame(t), "glTranslatef"))
            if ((float)c.num("x") == -35.95f)
                return c.num("z");
        return NAN;
    };
    EXPECT_NEAR(monster_z(230.99), 0.9 * 20.99 - 62.7, 1e-3);
    EXPECT_NEAR(monster_z(231.01), 0.9 * 0.01 - 62.7, 1e-3);

    // The burst: the teleport has no transform of its own.
    {
        const TracedFrame &f = frame(246.5);
        bool in_bunch = false, drew = false;
        for (auto &c : f.calls) {
            if (c.name == "glUseProgram")
                in_bunch = c.num("program") == bunch_prg;
            if (in_bunch && (c.name == "glTranslatef" || c.name == "glRotatef"))
                ADD_FAILURE() << "the teleport is moved by " << c.name;
            drew |= in_bunch && c.name == "glDrawElements";
        }
        EXPECT_TRUE(drew);
    }

    // The zoom: its value, the frame at exactly 281.5 s, the filters it leaves.
    double zoom = -1;
    ASSERT_TRUE(uniform_set(frame(281.6), tilling_prg, "zoom", &zoom));
    // The scripted clock gives times to the microsecond: within a float step.
    EXPECT_NEAR(zoom, 1 - std::log(1.0 + (281.6f - 281.5f)) / 4.7, 2e-6);
    ASSERT_TRUE(uniform_set(frame(272.05), tilling_prg, "zoom", &zoom));
    EXPECT_NEAR(zoom, 1 - std::log(1.0 + (272.05f - 272.0f)) / 4.7, 2e-6);
    EXPECT_TRUE(only(frame(281.5), "glDrawElements").empty());
    EXPECT_TRUE(only(frame(281.5), "glUniform1f").empty());
    EXPECT_EQ(only(frame(281.5), "glClear").size(), 1u);
    EXPECT_EQ(run.filters[ballstiltex]["GL_TEXTURE_MIN_FILTER"], "GL_NEAREST");
    EXPECT_EQ(run.filters[ballstiltex]["GL_TEXTURE_MAG_FILTER"], "GL_NEAREST");
    EXPECT_EQ(run.filters[eyestiltex]["GL_TEXTURE_MIN_FILTER"], "GL_NEAREST");
    EXPECT_EQ(run.filters[eyestiltex]["GL_TEXTURE_MAG_FILTER"], "GL_NEAREST");
    EXPECT_EQ(run.filters[girlstiltex]["GL_TEXTURE_MIN_FILTER"], "GL_LINEAR");
    EXPECT_EQ(run.filters[girlstiltex]["GL_TEXTURE_MAG_FILTER"], "GL_LINEAR");
    EXPECT_EQ(run.filters[tillingtex]["GL_TEXTURE_MIN_FILTER"], "GL_LINEAR");
    EXPECT_EQ(run.filters[tillingtex]["GL_TEXTURE_MAG_FILTER"], "GL_LINEAR");

    // Every credit's time and aspect; the title's aspect and no time.
    struct Credit {
        double t, time, aspect;
    } credits[] = {{302.5, 1.5, 1.92}, {310, 2, 2.95}, {320, 5, 3.24}};
    for (auto &c : credits) {
        SCOPED_TRACE(c.t);
        double time = -1, aspect = -1;
        EXPECT_TRUE(uniform_set(frame(c.t), credit_prg, "time", &time));
        EXPECT_TRUE(uniform_set(frame(c.t), credit_prg, "aspect", &aspect));
        EXPECT_NEAR(time, c.time, 2e-5);
        EXPECT_EQ((float)aspect, (float)c.aspect);
    }
    double aspect = -1, time = -1, percent = -1;
    EXPECT_TRUE(uniform_set(frame(330), title_prg, "aspect", &aspect));
    EXPECT_EQ((float)aspect, 1.52f);
    EXPECT_FALSE(uniform_set(frame(330), title_prg, "time", &time));
    EXPECT_EQ(only(frame(330), "glUniform1f").size(), 1u);
    EXPECT_TRUE(uniform_set(frame(360), fade_prg, "percent", &percent));
    EXPECT_NEAR(percent, 22.0 / 9.51, 2e-6);
}

// A generic attribute's current value belongs to the context, and GL leaves
// it undefined after a draw that read the attribute from an array. The cave
// and the greetings picture draw through cave_prg with the "movements" array
// off, after the monster has been drawn with it on (through cave_prg itself
// in the cave, through move_prg in the other scenes): each such draw must
// find the value set back to 0 since, or it sways.
TEST(RealRunTrace, CaveProgramDrawsWithTheArrayOffReadNoStaleMovements)
{
    // The cave twice, the forest, the viewpoint, the greetings, the chase and
    // the greetings again.
    const std::vector<double> times = {100, 105.9, 110, 145, 170, 196.5, 180};
    std::string dump;
    ASSERT_NO_FATAL_FAILURE(traced_dump(times, 8,
                                        "^(glUseProgram|glXSwapBuffers|glCreateProgram|"
                                        "glGetAttribLocation|glEnableVertexAttribArray|glDisableVertexAttribArray|"
                                        "glVertexAttrib[1-4].*|glDrawElements|glDrawArrays|glBegin)$",
                                        &dump));

    std::vector<GLuint> programs;
    std::map<GLuint, bool> enabled;   // generic attribute arrays on, by index
    std::map<GLuint, bool> stale;     // current values left undefined by a draw
    std::map<GLuint, double> current; // current values set (x), by index
    GLuint program = 0;
    GLint movements = -1;             // cave_prg's "movements"
    size_t frame = 0;
    std::set<size_t> frames_checked;
    std::set<double> undefined_at, swaying_at;  // demo times of faulty draws
    for (const TraceCall &c : read_trace(dump)) {
        if (c.fake)
            continue;
        if (c.name == "glCreateProgram")
            programs.push_back(std::stoul(c.result));
        else if (c.name == "glUseProgram")
            program = (GLuint)c.num("program");
        else if (c.name == "glGetAttribLocation" && programs.size() > 1 &&
                 c.num("program") == programs[1] && c.arg("name") == "\"movements\"")
            movements = std::stoi(c.result);
        else if (c.name == "glEnableVertexAttribArray")
            enabled[(GLuint)c.num("index")] = true;
        else if (c.name == "glDisableVertexAttribArray")
            enabled[(GLuint)c.num("index")] = false;
        else if (c.name.rfind("glVertexAttrib", 0) == 0 && c.name != "glVertexAttribPointer") {
            GLuint index = (GLuint)c.num("index");
            stale[index] = false;
            current[index] = c.has("x") ? c.num("x") : NAN;
        } else if (c.name == "glXSwapBuffers")
            frame++;
        else if (c.name == "glDrawElements" || c.name == "glDrawArrays" || c.name == "glBegin") {
            if (programs.size() > 1 && program == programs[1] && movements >= 0 &&
                !enabled[(GLuint)movements]) {
                double t = frame < times.size() ? times[frame] : times.back();
                if (stale[(GLuint)movements])
                    undefined_at.insert(t);
                else if (current[(GLuint)movements] != 0)
                    swaying_at.insert(t);
                frames_checked.insert(frame);
            }
            for (auto &[index, on] : enabled)
                if (on)
                    stale[index] = true;
        }
    }
    ASSERT_GE(movements, 0) << "cave_prg has no \"movements\" attribute";
    EXPECT_EQ(join(std::vector<double>(undefined_at.begin(), undefined_at.end())), "")
        << "cave_prg draws with the array off that read a value left undefined by an array draw";
    EXPECT_EQ(join(std::vector<double>(swaying_at.begin(), swaying_at.end())), "")
        << "cave_prg draws with the array off that read a value other than 0";
    // The cave in both its frames and the greetings in both of theirs.
    for (size_t f : {0, 1, 4, 6})
        EXPECT_TRUE(frames_checked.count(f)) << "no cave_prg draw with the array off at " << times[f] << " s";
}
