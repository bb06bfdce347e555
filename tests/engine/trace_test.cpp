// Call order on the real GL: engine_probe runs the setup and each routine
// once under apitrace, and the test reads the recorded calls back. File
// opens are read from strace, since loading files makes no GL call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "gl_trace.h"

namespace {

using Calls = std::vector<std::string>;

// Set once for the suite and shared by all its tests. work lies inside dir, so removing dir
// removes the traces as well.
std::string dir, work;
// Calls before the first marker land in section 0. Reading a number the probe never marked creates
// an empty list, which then fails its comparison.
std::map<int, Calls> sections;  // the calls after each glPassThrough marker
std::vector<std::string> opened;  // data and shader files, in the order opened

// Runs a command quietly: its output goes to out when given, else nowhere.
int run(const std::string &cmd, const std::string &out = "/dev/null")
{
    // The shell handles the redirections, and the result is system's status, 0 when the command
    // succeeded.
    return system((cmd + " >" + out + " 2>/dev/null").c_str());
}

// The recorded calls without their numbers. apitrace restates client-array
// pointers before every draw ("// fake"); those lines say nothing of our order.
void read_probe_trace()
{
    std::string trace = work + "/probe.trace", dump;
    // ASSERT in a helper leaves only that helper: after a failure here the sections stay empty,
    // but read_opens still runs.
    ASSERT_EQ(run("apitrace trace -o " + trace + " " NIMBORA_ENGINE_PROBE " " + dir), 0);
    ASSERT_TRUE(dump_trace(trace, "", &dump));
    std::regex marker("glPassThrough\\(token = ([0-9]+)\\)");
    int section = 0;
    std::smatch m;
    for (const TraceCall &call : read_trace(dump)) {
        if (call.fake)
            continue;
        // A marker only switches the section and is not stored: glPassThrough(token = 9) sends the
        // calls after it to section 9.
        if (std::regex_match(call.text, m, marker))
            section = std::stoi(m[1]);
        else
            sections[section].push_back(call.text);
    }
}

// Runs the probe a second time, now under strace, and keeps the paths in the order they were
// opened. The pattern wants data/ or shaders/ right after the opening quote, so absolute paths
// such as those of system libraries are passed over. A failed open counts too, since the result is
// not looked at.
void read_opens()
{
    std::string log = work + "/probe.strace";
    ASSERT_EQ(run("strace -f -e trace=openat,open -o " + log + " " NIMBORA_ENGINE_PROBE " " + dir), 0);
    std::ifstream in(log);
    std::regex file("\"((data|shaders)/[^\"]+)\"");
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, file))
            opened.push_back(m[1]);
}

class Trace : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = make_fixture_dir();
        work = dir + "/out";
        // Both tools write their logs into this folder, so it must exist before either reader
        // runs.
        ASSERT_EQ(run("mkdir -p " + work), 0);
        read_probe_trace();
        read_opens();
    }
    static void TearDownTestSuite() { remove_dir(dir); }
};

// The setup's calls, shortened: uploads by picture width, compiles by file,
// links by the files attached; the fixed state as recorded.
Calls setup_outline()
{
    Calls out;
    // Maps a shader's number to its file. Entries stay for the whole setup, because a shader
    // compiled once, such as default.vs, is attached to many programs.
    std::map<std::string, std::string> shader_file;
    // Maps a program's number to its files, joined with + in the order they were attached, as in
    // cave.fs+moving_monster.vs.
    std::map<std::string, std::string> program_files;
    std::regex upload("glTexImage2D\\(.*width = ([0-9]+),.*");
    std::regex create("glCreateShader\\(.*\\) = ([0-9]+)");
    // GL sees only source text, so the file is known by the "// fixture name" comment that the
    // fixture's shaders carry.
    std::regex source("glShaderSource\\(shader = ([0-9]+),.*// fixture (\\S+)");
    std::regex attach("glAttachShader\\(program = ([0-9]+), shader = ([0-9]+)\\)");
    std::regex link("glLinkProgram\\(program = ([0-9]+)\\)");
    // Calls left out of the outline. Anything neither shortened nor named here is kept word for
    // word, so a new state call in the setup makes the comparison fail.
    std::regex skipped("(glGenTextures|glBindTexture|glTexParameteri|glGetIntegerv|glGetShaderiv|"
                       "glGetProgramiv|glValidateProgram|glCompileShader|glCreateShader|"
                       "glCreateProgram)\\(.*");
    std::smatch m;
    // The probe marks the setup as section 100.
    for (const std::string &call : sections[100]) {
        if (std::regex_match(call, m, upload))
            out.push_back("picture " + m[1].str());
        else if (std::regex_search(call, m, source)) {
            // Must be noted when the source is given, because the attach calls that follow know
            // the shader only by number.
            shader_file[m[1]] = m[2];
            out.push_back("compile " + m[2].str());
        } else if (std::regex_match(call, m, attach))
            program_files[m[1]] += (program_files[m[1]].empty() ? "" : "+") + shader_file[m[2]];
        else if (std::regex_match(call, m, link))
            out.push_back("program " + program_files[m[1]]);
        else if (!std::regex_match(call, skipped))
            out.push_back(call);
    }
    return out;
}

TEST_F(Trace, SetupUploadsStatesCompilesAndLinksInOrder)
{
    Calls want;
    // The sprite is the last picture. The ones before it go up once each, in table order, and the
    // sprite goes up twice, once per jet, each time followed by its two glTexEnvi calls.
    const int sprite = (int)fixture_pictures.size() - 1;
    for (int k = 0; k < sprite; k++)
        want.push_back("picture " + std::to_string(fixture_picture_width(k)));
    for (int jet = 0; jet < 2; jet++) {
        want.push_back("picture " + std::to_string(fixture_picture_width(sprite)));
        want.push_back("glTexEnvi(target = GL_POINT_SPRITE, pname = GL_COORD_REPLACE, param = 1)");
        want.push_back("glTexEnvi(target = GL_TEXTURE_ENV, pname = GL_TEXTURE_ENV_MODE, param = GL_DECAL)");
    }
    // The matrix is a perspective with a 60 degree view angle: 1.732 is 1 / tan(30), and 1.299 is
    // that times 3/4 for a 4:3 view. Its last two terms give a near plane at 1 and a far plane at
    // 15000.
    Calls state = {
        "glClearColor(red = 0.42, green = 0.5, blue = 0.55, alpha = 1)",
        "glMatrixMode(mode = GL_PROJECTION)",
        "glLoadIdentity()",
        "glMultMatrixd(m = {1.299038105676658, 0, 0, 0, 0, 1.732050807568878, 0, 0, 0, 0, "
        "-1.000133342222815, -1, 0, 0, -2.000133342222815, 0})",
        "glEnable(cap = GL_DEPTH_TEST)",
        "glEnable(cap = GL_NORMALIZE)",
        "glEnableClientState(array = GL_COLOR_ARRAY)",
        "glEnableClientState(array = GL_VERTEX_ARRAY)",
        "glEnableClientState(array = GL_NORMAL_ARRAY)",
        "glEnableClientState(array = GL_TEXTURE_COORD_ARRAY)",
        "glEnable(cap = GL_TEXTURE_2D)",
        "glPixelStorei(pname = GL_UNPACK_ALIGNMENT, param = 1)",
        "glEnable(cap = GL_LIGHTING)",
        "glLightModelfv(pname = GL_LIGHT_MODEL_AMBIENT, params = {0, 0, 0, 0})",
        "glLightfv(light = GL_LIGHT0, pname = GL_AMBIENT, params = {0.75, 0.75, 0.75, 1})",
        "glLightfv(light = GL_LIGHT0, pname = GL_DIFFUSE, params = {1, 1, 1, 1})",
        "glLightfv(light = GL_LIGHT0, pname = GL_SPECULAR, params = {1, 1, 1, 1})",
        "glLightfv(light = GL_LIGHT0, pname = GL_POSITION, params = {1, 1, 1, 1})",
        "glEnable(cap = GL_LIGHT0)",
        "glEnable(cap = GL_BLEND)",
        "glBlendFunc(sfactor = GL_SRC_ALPHA, dfactor = GL_ONE_MINUS_SRC_ALPHA)",
        "glEnable(cap = GL_COLOR_MATERIAL)",
        "glColorMaterial(face = GL_FRONT, mode = GL_AMBIENT_AND_DIFFUSE)",
        "glMaterialfv(face = GL_FRONT, pname = GL_SPECULAR, params = {1, 1, 1, 1})",
        "glMateriali(face = GL_FRONT, pname = GL_SHININESS, param = 10)",
        "glMaterialfv(face = GL_FRONT, pname = GL_EMISSION, params = {0, 0, 0, 0})",
        "compile default.vs", "compile default.fs", "program default.vs+default.fs",
        "compile cave.fs", "compile moving_monster.vs", "program cave.fs+moving_monster.vs",
        "compile pixelize.fs", "program pixelize.fs+default.vs",
        "compile shadow.fs", "program shadow.fs+default.vs",
        "compile fbreak.fs", "program fbreak.fs+default.vs",
        "compile wind.fs", "program wind.fs+default.vs",
        "program moving_monster.vs",
        "compile bunch.vs", "compile bunch.fs", "program bunch.vs+bunch.fs",
        "compile credits.fs", "program credits.fs+default.vs",
        "compile titles.fs", "program titles.fs+default.vs",
        "compile fadeout.fs", "program fadeout.fs+default.vs",
        "glMatrixMode(mode = GL_MODELVIEW)",
        "glLoadIdentity()",
    };
    want.insert(want.end(), state.begin(), state.end());
    // Compares the whole list, so a missing, extra or misplaced call fails as well as a wrong one.
    EXPECT_EQ(setup_outline(), want);
}

TEST_F(Trace, SetupOpensMeshesPicturesSpritesShadersThenWeights)
{
    // Meshes come first and the weights last. The GL trace cannot show this, and so the order is
    // taken from the file opens.
    std::vector<std::string> want = fixture_meshes;
    want.insert(want.end(), fixture_pictures.begin(), fixture_pictures.end());
    want.push_back(fixture_pictures.back());  // the sprite, once per jet
    want.insert(want.end(), fixture_shaders.begin(), fixture_shaders.end());
    want.push_back(fixture_weights);
    EXPECT_EQ(opened, want);
}

// The calls that end every logo frame, whatever its time. The 2166 indices are 722 triangles, and
// at four bytes each they make the blob of 8664.
const char *const logo_tail[] = {
    "glRotatef(angle = 180, x = 1, y = 0, z = 0)",
    "glRotatef(angle = -90, x = 0, y = 0, z = 1)",
    "glBindTexture(target = GL_TEXTURE_2D, texture = 1)",
    "glDrawElements(mode = GL_TRIANGLES, count = 2166, type = GL_UNSIGNED_INT, indices = blob(8664))",
    "glPopMatrix()",
};

// Builds the full list for one logo frame; only the translation and the scale change with time.
Calls logo_frame(const char *translate, const char *scale)
{
    Calls c = {"glClearColor(red = 0.42, green = 0.5, blue = 0.55, alpha = 0)", "glPushMatrix()",
               translate, scale};
    c.insert(c.end(), std::begin(logo_tail), std::end(logo_tail));
    return c;
}

TEST_F(Trace, LogoGrowsAndSlidesFromItsCorner)
{
    // The logo moves left and down by as much as its scale grows: from scale 1 to 1.66 the growth
    // is 0.66, so x goes from -1.08 to -1.74 and y from -0.8 to -1.46. The z scale stays 1.
    EXPECT_EQ(sections[1], logo_frame("glTranslatef(x = -1.08, y = -0.8, z = -3)",
                                      "glScalef(x = 1, y = 1, z = 1)"));
    EXPECT_EQ(sections[2], logo_frame("glTranslatef(x = -1.74, y = -1.46, z = -3)",
                                      "glScalef(x = 1.66, y = 1.66, z = 1)"));
}

TEST_F(Trace, TimelineClearsThenDrawsTheLogo)
{
    Calls want = {"glClear(mask = GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT)"};
    // The same rule at scale 1.32: -1.08 - 0.32 = -1.4 and -0.8 - 0.32 = -1.12. The timeline adds
    // nothing but the clear in front.
    Calls logo = logo_frame("glTranslatef(x = -1.4, y = -1.12, z = -3)",
                            "glScalef(x = 1.32, y = 1.32, z = 1)");
    want.insert(want.end(), logo.begin(), logo.end());
    EXPECT_EQ(sections[9], want);
}

TEST_F(Trace, JetSwitchesArraysAroundOnePointDraw)
{
    // The points are drawn with the vertex array alone, and the other three arrays come back on
    // afterwards, as the setup left them. The list has no pointer calls because read_probe_trace
    // drops the restated ones. 200 indices of four bytes make the blob of 800.
    Calls want = {
        "glDisableClientState(array = GL_NORMAL_ARRAY)",
        "glDisableClientState(array = GL_COLOR_ARRAY)",
        "glDisableClientState(array = GL_TEXTURE_COORD_ARRAY)",
        "glEnable(cap = GL_POINT_SPRITE)",
        "glPointSize(size = 9)",
        "glBindTexture(target = GL_TEXTURE_2D, texture = 23)",  // the second sprite copy
        "glDrawElements(mode = GL_POINTS, count = 200, type = GL_UNSIGNED_INT, indices = blob(800))",
        "glDisable(cap = GL_POINT_SPRITE)",
        "glEnableClientState(array = GL_NORMAL_ARRAY)",
        "glEnableClientState(array = GL_COLOR_ARRAY)",
        "glEnableClientState(array = GL_TEXTURE_COORD_ARRAY)",
    };
    EXPECT_EQ(sections[3], want);
}

TEST_F(Trace, SkyPanelsAndScreenQuad)
{
    // One list serves all three panels: they differ only in their tables, which sky_test.cpp
    // checks. Texture 8 is the picture that test calls picture 7, counting from zero.
    Calls panel = {
        "glDisableClientState(array = GL_COLOR_ARRAY)",
        "glPushMatrix()",
        "glBindTexture(target = GL_TEXTURE_2D, texture = 8)",  // the clouds, picture 8
        "glDrawElements(mode = GL_QUADS, count = 4, type = GL_UNSIGNED_INT, indices = blob(16))",
        "glPopMatrix()",
        "glEnableClientState(array = GL_COLOR_ARRAY)",
    };
    EXPECT_EQ(sections[4], panel);
    EXPECT_EQ(sections[5], panel);
    EXPECT_EQ(sections[6], panel);
    // Unlike a panel, the quad binds no texture and pushes no matrix, and it turns the normal
    // array off as well.
    Calls quad = {
        "glDisableClientState(array = GL_NORMAL_ARRAY)",
        "glDisableClientState(array = GL_COLOR_ARRAY)",
        "glDrawElements(mode = GL_QUADS, count = 4, type = GL_UNSIGNED_INT, indices = blob(16))",
        "glEnableClientState(array = GL_NORMAL_ARRAY)",
        "glEnableClientState(array = GL_COLOR_ARRAY)",
    };
    EXPECT_EQ(sections[7], quad);
}

TEST_F(Trace, ExplosionDrawsOneCallPerTriangleWithoutColours)
{
    // Three indices of four bytes make the blob of 12. Each triangle has its own draw call, so the
    // number of calls grows with the mesh, while the colour array is switched only once around
    // them all.
    const std::string triangle =
        "glDrawElements(mode = GL_TRIANGLES, count = 3, type = GL_UNSIGNED_INT, indices = blob(12))";
    // The fixture balloon has two triangles.
    Calls want = {"glDisableClientState(array = GL_COLOR_ARRAY)", triangle, triangle,
                  "glEnableClientState(array = GL_COLOR_ARRAY)"};
    EXPECT_EQ(sections[8], want);
}

TEST_F(Trace, TeardownDeletesThe21PicturesInTableOrder)
{
    // A single call deletes the whole table, so both the order of the names and their number are
    // fixed here.
    Calls want = {"glDeleteTextures(n = 21, textures = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "
                  "13, 14, 15, 16, 17, 18, 19, 20, 21})"};
    EXPECT_EQ(sections[10], want);
}

TEST_F(Trace, NothingPutsAProgramInUse)
{
    // Looks through every section, the setup and anything before the first marker included. Even a
    // glUseProgram(0) would fail the test.
    for (auto &[section, calls] : sections)
        for (const std::string &call : calls)
            EXPECT_EQ(call.find("glUseProgram"), std::string::npos) << "section " << section;
}

}  // namespace
