// Loading and releasing every resource the scenes use.
#include "nimbora.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qx_time.h"
#include "shader.h"
#include "texture.h"

// ---- the demo's resources: the manifest's globals, and the manifest as the
// setup walks it ----
#define NIMBORA_DEFINE_MESH(global, file, release) Mesh3D *global;
#define NIMBORA_DEFINE_TEXTURE(global, file, recipe) GLuint global;
#define NIMBORA_DEFINE_PROGRAM(global, first, second) GLuint global;
NIMBORA_MESHES(NIMBORA_DEFINE_MESH)
NIMBORA_PICTURES(NIMBORA_DEFINE_TEXTURE)
NIMBORA_PROGRAMS(NIMBORA_DEFINE_PROGRAM)
Particle leftjet, rightjet;
ExplodedTriangle *ballexplode;
float *attrib;
int screenwidth, screenheight;
const std::atomic<bool> *nimbora_load_goes_on;  // null: load everything

#define NIMBORA_MESH_ROW(global, file, release) {&global, file, release},
#define NIMBORA_PICTURE_ROW(global, file, recipe) {&global, file},
#define NIMBORA_PROGRAM_ROW(global, first, second) {&global, first, second},
const MeshAsset mesh_assets[MESH_ASSETS] = {NIMBORA_MESHES(NIMBORA_MESH_ROW)};
const PictureAsset picture_assets[PICTURE_ASSETS] = {NIMBORA_PICTURES(NIMBORA_PICTURE_ROW)};
const ProgramAsset program_assets[PROGRAM_ASSETS] = {NIMBORA_PROGRAMS(NIMBORA_PROGRAM_ROW)};

// The path the demo opens, relative to its directory.
struct AssetPath {
    char text[96];
};
static AssetPath asset_path(const char *dir, const char *file)
{
    AssetPath path;
    snprintf(path.text, sizeof path.text, "%s/%s", dir, file);
    return path;
}

// The OBJ reader is silent about a file it cannot open and takes a file
// with no faces as an empty mesh; the user is told of both here, in one line.
// (A file it refuses has been reported by the reader.)
static bool stopped()
{
    return nimbora_load_goes_on && !nimbora_load_goes_on->load();
}

static Mesh3D *load_mesh(const char *path)
{
    Mesh3D *mesh = loadOBJ(path);
    if (!mesh && access(path, R_OK) != 0)
        printf("nimbora: cannot read %s: %s; it is not drawn\n", path, strerror(errno));
    else if (mesh && mesh->indices_len == 0)
        printf("nimbora: %s holds no triangles; it is not drawn\n", path);
    return mesh;
}

// The grid has no file: initcanvas builds it once the files are read.
static void load_meshes()
{
    for (const MeshAsset &mesh : mesh_assets)
        if (mesh.file && !stopped())
            *mesh.global = load_mesh(asset_path("data", mesh.file).text);
}

static void load_pictures()
{
    for (const PictureAsset &picture : picture_assets)
        if (!stopped())
            *picture.global = loadPNGTexture(asset_path("data", picture.file).text);
}

// "No shader for dinner" and the compiler's log do not say which file
// failed; this line does. The program then goes without that stage.
static GLuint load_shader(GLenum type, const char *path)
{
    GLuint shader = loadShader(type, path);
    if (shader)
        return shader;
    FILE *fp = fopen(path, "r");
    if (!fp)
        printf("nimbora: cannot read %s: %s\n", path, strerror(errno));
    else if (fgetc(fp) == EOF)
        printf("nimbora: %s is empty\n", path);
    else
        printf("nimbora: %s does not compile\n", path);
    if (fp)
        fclose(fp);
    return 0;
}

// A stage that failed (0) is left out, so the other one still links.
static GLuint link_program(const char *first_path, GLuint first, const char *second_path, GLuint second)
{
    GLuint shaders[2];
    int count = 0;
    if (first) shaders[count++] = first;
    if (second) shaders[count++] = second;
    if (count == 0)
        return 0;
    GLuint program = createProgram(count, shaders);
    if (!program && second_path)
        printf("nimbora: the program of %s and %s does not link; the fixed pipeline draws instead\n",
               first_path, second_path);
    else if (!program)
        printf("nimbora: the program of %s does not link; the fixed pipeline draws instead\n",
               first_path);
    return program;
}

// Each file is compiled once, when the first program names it: the common
// vertex stage goes into eight programs, the monster's into two.
struct CompiledShader {
    AssetPath path;
    GLuint object;
};
static GLuint compiled(CompiledShader *done, int *count, const char *file)
{
    AssetPath path = asset_path("shaders", file);
    for (int k = 0; k < *count; k++)
        if (!strcmp(done[k].path.text, path.text))
            return done[k].object;
    size_t len = strlen(file);
    GLenum type = len > 3 && !strcmp(file + len - 3, ".vs") ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    done[*count] = {path, load_shader(type, path.text)};
    return done[(*count)++].object;
}

static void build_programs()
{
    CompiledShader done[2 * PROGRAM_ASSETS];
    int count = 0;
    for (const ProgramAsset &program : program_assets) {
        if (stopped())
            return;
        GLuint first = compiled(done, &count, program.first);
        GLuint second = program.second ? compiled(done, &count, program.second) : 0;
        *program.global = link_program(asset_path("shaders", program.first).text, first,
                                       program.second ? asset_path("shaders", program.second).text : nullptr,
                                       second);
    }
}

// No result is tested: a missing mesh stays null and draws nothing, a missing
// picture is texture 0, a failed program is 0 (the fixed pipeline).
void init_nimbora(int width, int height)
{
    screenwidth = width;
    screenheight = height;
    load_meshes();
    if (stopped())
        return;
    initcanvas();
    load_pictures();
    if (stopped())
        return;
    leftjet = setupParticle(0, 0, 0, 0, 0, 0, 0);
    rightjet = setupParticle(0, 0, 0, 0, 0, 0, 0);
    ballexplode = generateFromMesh(balloon);
    set_fixed_state();
    build_programs();
    if (stopped())
        return;
    attrib = loadMonsterAttrib();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    startTime();  // last: loading costs no demo time
}

// Texture 0 and null pointers stand for what was never loaded; GL skips the
// name 0 and freeMesh3D and free skip null, so only what exists is released.
// The particle pictures, shaders and programs end with the context.
void free_nimbora()
{
    GLuint pictures[PICTURE_ASSETS];
    for (int k = 0; k < PICTURE_ASSETS; k++)
        pictures[k] = *picture_assets[k].global;
    glDeleteTextures(PICTURE_ASSETS, pictures);
    for (int release = 1; release <= MESH_ASSETS; release++)
        for (const MeshAsset &mesh : mesh_assets)
            if (mesh.release == release)
                freeMesh3D(*mesh.global);
    freeParticle(&leftjet);
    freeParticle(&rightjet);
    free(ballexplode);
    free(attrib);
    // Nothing is left pointing at released memory.
    for (const PictureAsset &picture : picture_assets)
        *picture.global = 0;
    for (const MeshAsset &mesh : mesh_assets)
        *mesh.global = nullptr;
    leftjet = rightjet = Particle{};
    ballexplode = nullptr;
    attrib = nullptr;
}
