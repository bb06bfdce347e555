// The setup's GL state read back from the real GL, the fixed aspect, what the
// teardown releases, and a run with every file missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine_env.h"
#include "fixture.h"
#include "nimbora.h"

namespace {

// The meshes that come from files, in the fixture's order, then the grid.
std::vector<Mesh3D **> mesh_globals()
{
    // The list holds the addresses of the globals, not the meshes, so it can be built before or
    // after a setup and shows the current value when dereferenced. Taking the file meshes first
    // makes entry k match fixture_meshes[k]; the grid would otherwise shift the later ones.
    std::vector<Mesh3D **> out;
    for (const MeshAsset &mesh : mesh_assets)
        if (mesh.file) out.push_back(mesh.global);
    for (const MeshAsset &mesh : mesh_assets)
        if (!mesh.file) out.push_back(mesh.global);
    return out;
}

// The fixture directory is shared by the suite, but the setup is not: a test that needs one calls
// init_in and pairs it with free_nimbora, so that no mesh or picture carries over into the next
// test.
class SetupTest : public ::testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite() { dir = make_fixture_dir(); }
    static void TearDownTestSuite() { remove_dir(dir); }
};
std::string SetupTest::dir;

// The enum is just a label for the failure message, printed in hex as the GL headers list it.
void expect_vec4(GLenum what, const GLfloat *got, float a, float b, float c, float d)
{
    EXPECT_FLOAT_EQ(got[0], a) << std::hex << what;
    EXPECT_FLOAT_EQ(got[1], b) << std::hex << what;
    EXPECT_FLOAT_EQ(got[2], c) << std::hex << what;
    EXPECT_FLOAT_EQ(got[3], d) << std::hex << what;
}

TEST_F(SetupTest, LeavesTheFixedStateForEveryScene)
{
    // Start from no program and a cleared clock record, so that neither the current program nor
    // the count of starts below comes from an earlier test.
    glUseProgram(0);
    clock_start = {};
    init_in(dir.c_str());
    GLint v = 0;
    glGetIntegerv(GL_MATRIX_MODE, &v);
    EXPECT_EQ(v, GL_MODELVIEW);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Elements 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this asks for the identity.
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
    // The texture binding and environment queries below answer for the active unit, so unit 0 has
    // to be the active one for them to mean anything.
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
    // GL multiplies a light's position by the modelview matrix current when it is set, and returns
    // the product. Getting 1, 1, 1 back with w = 1 means a point light that no leftover transform
    // has moved.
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
    // A 16:9 size is used so that a projection taken from the screen would show: its first element
    // would be about 0.974 instead of 1.299.
    init_in(dir.c_str(), 1280, 720);
    EXPECT_EQ(screenwidth, 1280);
    EXPECT_EQ(screenheight, 720);
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    // The vertical field of view is 60 degrees, so f is 1 / tan(30 degrees), about 1.732, and
    // dividing by 4/3 gives 1.299 for x. GL returns the matrix by columns, which puts -1 at
    // element 11 and the depth offset, about -2.00013, at element 14.
    double f = 1 / tan(M_PI / 6), n = 1, far = 15000;
    const double want[16] = {f / (4.0 / 3.0), 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), -1,
                             0, 0, 2 * far * n / (n - far), 0};
    // The tolerance grows with the wanted value but does not fall below 1e-5, so the zero elements
    // can be compared too.
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(p[i], want[i], 1e-5 * std::max(1.0, std::fabs(want[i]))) << "element " << i;
    free_nimbora();
}

TEST_F(SetupTest, LoadsEveryResourceAndLinksElevenPrograms)
{
    init_in(dir.c_str());
    // Being a texture is not enough: two pictures loaded into each other's globals would pass
    // that. The widths differ, 4 for picture 0, 8 for picture 1, 12 for picture 2, so a swap is
    // caught.
    for (int k = 0; k < PICTURE_ASSETS; k++) {
        GLuint name = *picture_assets[k].global;
        ASSERT_TRUE(glIsTexture(name)) << fixture_pictures[k];
        glBindTexture(GL_TEXTURE_2D, name);
        GLint w = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        EXPECT_EQ(w, fixture_picture_width(k)) << fixture_pictures[k] << " holds its own picture";
    }
    std::vector<Mesh3D **> meshes = mesh_globals();
    // The loop stops at the number of fixture files, which leaves out the grid at the end of the
    // list. Mesh k has k + 1 triangles, so mesh 2 must have 9 indices.
    for (size_t k = 0; k < fixture_meshes.size(); k++) {
        ASSERT_NE(*meshes[k], nullptr) << fixture_meshes[k];
        EXPECT_EQ((*meshes[k])->indices_len, 3 * (int)(k + 1)) << fixture_meshes[k] << " holds its own mesh";
    }
    for (const ProgramAsset &program : program_assets)
        EXPECT_TRUE(glIsProgram(*program.global)) << program.first << " " << (program.second ? program.second : "");
    GLint attached = 0;
    glGetProgramiv(move_prg, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 1) << "move_prg is a vertex stage alone";
    ASSERT_NE(ballexplode, nullptr);
    // The cast reads the very first float of the buffer, so this check depends on what the element
    // type begins with.
    EXPECT_EQ(((float *)ballexplode)[0], 1.0f / 3) << "the balloon's first triangle, cut apart";
    ASSERT_NE(attrib, nullptr);
    // Reading this element needs at least 5504 floats loaded, so the pointer is asserted first.
    EXPECT_FLOAT_EQ(attrib[5503], 0.3f);
    EXPECT_EQ(leftjet.count, 200);
    EXPECT_EQ(rightjet.count, 200);
    free_nimbora();
}

TEST_F(SetupTest, TeardownDeletesThePicturesButNotTheSpritesOrPrograms)
{
    init_in(dir.c_str());
    // The names are copied out before the teardown, because afterwards GL has to be asked about
    // the old names whatever the globals then hold.
    GLuint names[PICTURE_ASSETS];
    for (int k = 0; k < PICTURE_ASSETS; k++)
        names[k] = *picture_assets[k].global;
    GLuint sprite = particletex;
    GLuint prg = fade_prg;
    free_nimbora();
    for (int k = 0; k < PICTURE_ASSETS; k++)
        EXPECT_FALSE(glIsTexture(names[k])) << fixture_pictures[k];
    EXPECT_TRUE(glIsTexture(sprite)) << "the particle pictures end with the context";
    EXPECT_TRUE(glIsProgram(prg)) << "the programs end with the context";
    for (const MeshAsset &mesh : mesh_assets)
        EXPECT_EQ(*mesh.global, nullptr);
    EXPECT_EQ(ballexplode, nullptr);
    EXPECT_EQ(attrib, nullptr);
}

// Whatever the setup loads, a picture of the manifest or not, the teardown
// releases, but for the two particle sprites: no texture name the setup made
// is alive after it but theirs.
TEST_F(SetupTest, TeardownLeavesNoTextureAliveButTheSprites)
{
    // Earlier tests may have left textures alive, such as the sprites that survive a teardown, so
    // the names in use are recorded first and not counted later. Name 0 is skipped, as it does not
    // name a texture object.
    const GLuint names = 4096;
    std::vector<bool> before(names);
    for (GLuint name = 1; name < names; name++)
        before[name] = glIsTexture(name);
    init_in(dir.c_str());
    GLuint sprite = particletex;
    GLuint last = 0;
    for (const PictureAsset &picture : picture_assets)
        last = std::max(last, *picture.global);
    // The scan covers names up to 4095. Requiring the highest picture name to be below 2048 leaves
    // a wide margin for textures made outside the manifest.
    ASSERT_LT(last, names / 2) << "the scan reaches past every name made";
    free_nimbora();
    std::vector<GLuint> alive;
    for (GLuint name = 1; name < names; name++)
        if (!before[name] && glIsTexture(name))
            alive.push_back(name);
    // Two jets are set up and each loads its own sprite, while particletex keeps the later name.
    // The scan runs upwards, so that name is expected second.
    ASSERT_EQ(alive.size(), 2u) << "the two copies of the particle sprite, and nothing else";
    EXPECT_EQ(alive[1], sprite);
    // The teardown leaves these two to the context, so the test deletes them itself.
    glDeleteTextures(2, alive.data());
}

// Each mesh has its own place in the teardown's order, so each is freed once.
TEST(AssetManifest, EveryMeshHasItsOwnReleasePosition)
{
    // Positions count from 1, so slot 0 stays unused and the highest position still fits. The
    // range is asserted before the position is used as an index.
    std::vector<int> seen(MESH_ASSETS + 1);
    for (const MeshAsset &mesh : mesh_assets) {
        ASSERT_GE(mesh.release, 1);
        ASSERT_LE(mesh.release, MESH_ASSETS);
        seen[mesh.release]++;
    }
    for (int release = 1; release <= MESH_ASSETS; release++)
        EXPECT_EQ(seen[release], 1) << "release position " << release;
}

TEST_F(SetupTest, EveryFileMissingStillSetsUpDrawsAndTearsDown)
{
    // The directories exist but hold no files, so the loads fail one by one rather than the change
    // of directory.
    std::string empty = make_fixture_dir(true);
    init_in(empty.c_str());
    std::vector<Mesh3D **> meshes = mesh_globals();
    for (size_t k = 0; k < fixture_meshes.size(); k++)
        EXPECT_EQ(*meshes[k], nullptr) << fixture_meshes[k];
    EXPECT_NE(logo, nullptr) << "the logo grid needs no file";
    // A picture that could not be loaded leaves name 0, which GL accepts in a bind as the default
    // texture.
    for (int k = 0; k < PICTURE_ASSETS; k++)
        EXPECT_EQ(*picture_assets[k].global, 0u) << fixture_pictures[k];
    EXPECT_EQ(ballexplode, nullptr);
    // The draws have no expectations of their own: the test passes if scenes from different parts
    // of the timeline, such as the logo at 16 s, get through null meshes and zero texture names.
    for (double t : {1.0, 16.0, 45.5, 250.0, 400.0}) {
        test_now = t;
        draw_nimbora();
    }
    free_nimbora();
    remove_dir(empty);
}

}  // namespace
