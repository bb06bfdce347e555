// The setup's GL state read back from the real GL, the fixed aspect, what the
// teardown releases, and a run with every file missing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_env.h"
#include "fixture.h"
#include "nimbora.h"

namespace {

GLuint *pictures[21] = {&logotex, &ballstiltex, &granitetex, &balloontex, &monstertex,
                        &slatetex, &foresttex, &cloudtex, &leaftex, &treetex, &tillingtex,
                        &eyestiltex, &girlstiltex, &shadowtex, &greetex, &teleporttex,
                        &velktex, &dornictex, &ulvarotex, &qxtex, &lumettotex};
GLuint *programs[11] = {&default_prg, &cave_prg, &tilling_prg, &shadow_prg, &fbreak_prg,
                        &wind_prg, &move_prg, &bunch_prg, &credit_prg, &title_prg, &fade_prg};
Mesh3D **meshes[9] = {&terrain, &balloon, &monster, &dragon, &cave, &tree, &tree_crown,
                      &teleport, &logo};

class SetupTest : public ::testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite() { dir = make_fixture_dir(); }
    static void TearDownTestSuite() { remove_dir(dir); }
};
std::string SetupTest::dir;

void expect_vec4(GLenum what, const GLfloat *got, float a, float b, float c, float d)
{
    EXPECT_FLOAT_EQ(got[0], a) << std::hex << what;
    EXPECT_FLOAT_EQ(got[1], b) << std::hex << what;
    EXPECT_FLOAT_EQ(got[2], c) << std::hex << what;
    EXPECT_FLOAT_EQ(got[3], d) << std::hex << what;
}

TEST_F(SetupTest, LeavesTheFixedStateForEveryScene)
{
    glUseProgram(0);
    clock_start = {};
    init_in(dir.c_str());
    GLint v = 0;
    glGetIntegerv(GL_MATRIX_MODE, &v);
    EXPECT_EQ(v, GL_MODELVIEW);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);
    for (GLenum cap : {GL_DEPTH_TEST, GL_NORMALIZE, GL_TEXTURE_2D, GL_LIGHTING, GL_LIGHT0, GL_BLEND,
                       GL_COLOR_MATERIAL, GL_COLOR_ARRAY, GL_VERTEX_ARRAY, GL_NORMAL_ARRAY,
                       GL_TEXTURE_COORD_ARRAY})
        EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
    EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE));
    glGetIntegerv(GL_BLEND_SRC, &v);
    EXPECT_EQ(v, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &v);
    EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &v);
    EXPECT_EQ(v, GL_FRONT);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &v);
    EXPECT_EQ(v, GL_AMBIENT_AND_DIFFUSE);
    glGetIntegerv(GL_CURRENT_PROGRAM, &v);
    EXPECT_EQ(v, 0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &v);
    EXPECT_EQ(v, GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    EXPECT_EQ((GLuint)v, particletex) << "the last picture loaded stays bound";
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    EXPECT_EQ(v, GL_DECAL);
    glGetTexEnviv(GL_POINT_SPRITE, GL_COORD_REPLACE, &v);
    EXPECT_EQ(v, GL_TRUE);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &v);
    EXPECT_EQ(v, 1);

    GLfloat f[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, f);
    expect_vec4(GL_COLOR_CLEAR_VALUE, f, 0.42f, 0.5f, 0.55f, 1);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, f);
    expect_vec4(GL_LIGHT_MODEL_AMBIENT, f, 0, 0, 0, 0);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, f);
    expect_vec4(GL_AMBIENT, f, 0.75f, 0.75f, 0.75f, 1);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, f);
    expect_vec4(GL_DIFFUSE, f, 1, 1, 1, 1);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, f);
    expect_vec4(GL_SPECULAR, f, 1, 1, 1, 1);
    glGetLightfv(GL_LIGHT0, GL_POSITION, f);  // in eye coordinates
    expect_vec4(GL_POSITION, f, 1, 1, 1, 1);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, f);
    expect_vec4(GL_SPECULAR, f, 1, 1, 1, 1);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, f);
    expect_vec4(GL_EMISSION, f, 0, 0, 0, 0);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, f);
    EXPECT_EQ(f[0], 10.0f);

    // Everything was in place when the clock started, and it started once.
    EXPECT_EQ(clock_start.starts, 1);
    EXPECT_EQ(clock_start.matrix_mode, GL_MODELVIEW);
    EXPECT_TRUE(clock_start.modelview_identity);
    EXPECT_TRUE(clock_start.programs_built);
    EXPECT_TRUE(clock_start.weights_loaded);
    free_nimbora();
}

TEST_F(SetupTest, ProjectionKeepsFourThirdsWhateverTheScreenSize)
{
    init_in(dir.c_str(), 1280, 720);
    EXPECT_EQ(screenwidth, 1280);
    EXPECT_EQ(screenheight, 720);
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    double f = 1 / tan(M_PI / 6), n = 1, far = 15000;
    const double want[16] = {f / (4.0 / 3.0), 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), -1,
                             0, 0, 2 * far * n / (n - far), 0};
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(p[i], want[i], 1e-5 * std::max(1.0, std::fabs(want[i]))) << "element " << i;
    free_nimbora();
}

TEST_F(SetupTest, LoadsEveryResourceAndLinksElevenPrograms)
{
    init_in(dir.c_str());
    for (int k = 0; k < 21; k++) {
        ASSERT_TRUE(glIsTexture(*pictures[k])) << fixture_pictures[k];
        glBindTexture(GL_TEXTURE_2D, *pictures[k]);
        GLint w = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        EXPECT_EQ(w, fixture_picture_width(k)) << fixture_pictures[k] << " holds its own picture";
    }
    for (int k = 0; k < 8; k++) {
        ASSERT_NE(*meshes[k], nullptr) << fixture_meshes[k];
        EXPECT_EQ((*meshes[k])->indices_len, 3 * (k + 1)) << fixture_meshes[k] << " holds its own mesh";
    }
    for (int k = 0; k < 11; k++)
        EXPECT_TRUE(glIsProgram(*programs[k])) << "program " << k;
    GLint attached = 0;
    glGetProgramiv(move_prg, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 1) << "move_prg is a vertex stage alone";
    ASSERT_NE(ballexplode, nullptr);
    EXPECT_EQ(((float *)ballexplode)[0], 1.0f / 3) << "the balloon's first triangle, cut apart";
    ASSERT_NE(attrib, nullptr);
    EXPECT_FLOAT_EQ(attrib[5503], 0.3f);
    EXPECT_EQ(leftjet.count, 200);
    EXPECT_EQ(rightjet.count, 200);
    free_nimbora();
}

TEST_F(SetupTest, TeardownDeletesThePicturesButNotTheSpritesOrPrograms)
{
    init_in(dir.c_str());
    GLuint names[21];
    for (int k = 0; k < 21; k++)
        names[k] = *pictures[k];
    GLuint sprite = particletex;
    GLuint prg = fade_prg;
    free_nimbora();
    for (int k = 0; k < 21; k++)
        EXPECT_FALSE(glIsTexture(names[k])) << fixture_pictures[k];
    EXPECT_TRUE(glIsTexture(sprite)) << "the particle pictures end with the context";
    EXPECT_TRUE(glIsProgram(prg)) << "the programs end with the context";
    for (int k = 0; k < 9; k++)
        EXPECT_EQ(*meshes[k], nullptr);
    EXPECT_EQ(ballexplode, nullptr);
    EXPECT_EQ(attrib, nullptr);
}

TEST_F(SetupTest, EveryFileMissingStillSetsUpDrawsAndTearsDown)
{
    std::string empty = make_fixture_dir(true);
    init_in(empty.c_str());
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(*meshes[k], nullptr) << fixture_meshes[k];
    EXPECT_NE(logo, nullptr) << "the logo grid needs no file";
    for (int k = 0; k < 21; k++)
        EXPECT_EQ(*pictures[k], 0u) << fixture_pictures[k];
    EXPECT_EQ(ballexplode, nullptr);
    for (double t : {1.0, 16.0, 45.5, 250.0, 400.0}) {
        test_now = t;
        draw_nimbora();
    }
    free_nimbora();
    remove_dir(empty);
}

}  // namespace
