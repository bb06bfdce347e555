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

// ---- the demo's resources ----
Mesh3D *terrain, *balloon, *monster, *dragon, *cave, *tree, *tree_crown, *teleport, *logo;
GLuint logotex, ballstiltex, granitetex, balloontex, monstertex, slatetex, foresttex, cloudtex,
    leaftex, treetex, tillingtex, eyestiltex, girlstiltex, shadowtex, greetex, teleporttex,
    velktex, dornictex, ulvarotex, qxtex, lumettotex;
GLuint default_prg, cave_prg, tilling_prg, shadow_prg, fbreak_prg, wind_prg, move_prg,
    bunch_prg, credit_prg, title_prg, fade_prg;
Particle leftjet, rightjet;
ExplodedTriangle *ballexplode;
float *attrib;
int screenwidth, screenheight;

// The OBJ reader is silent about a file it cannot open and takes a file
// with no faces as an empty mesh; the user is told of both here, in one line.
// (A file it refuses has been reported by the reader.)
static Mesh3D *load_mesh(const char *path)
{
    Mesh3D *mesh = loadOBJ(path);
    if (!mesh && access(path, R_OK) != 0)
        printf("nimbora: cannot read %s: %s; it is not drawn\n", path, strerror(errno));
    else if (mesh && mesh->indices_len == 0)
        printf("nimbora: %s holds no triangles; it is not drawn\n", path);
    return mesh;
}

static void load_meshes()
{
    terrain = load_mesh("data/terrain.obj");
    balloon = load_mesh("data/balloon.obj");
    monster = load_mesh("data/monster.obj");
    dragon = load_mesh("data/dragon.obj");
    cave = load_mesh("data/cave.obj");
    tree = load_mesh("data/tree.obj");
    tree_crown = load_mesh("data/crown.obj");
    teleport = load_mesh("data/teleport.obj");
}

static void load_pictures()
{
    logotex = loadPNGTexture("data/nimbora_logo.png");
    ballstiltex = loadPNGTexture("data/balloon_stil.png");
    granitetex = loadPNGTexture("data/granite_texture.png");
    balloontex = loadPNGTexture("data/balloon_texture.png");
    monstertex = loadPNGTexture("data/monster_texture.png");
    slatetex = loadPNGTexture("data/swirlyslate_texture.png");
    foresttex = loadPNGTexture("data/forest_texture.png");
    cloudtex = loadPNGTexture("data/cloud_texture.png");
    leaftex = loadPNGTexture("data/leaf_texture.png");
    treetex = loadPNGTexture("data/tree_texture.png");
    tillingtex = loadPNGTexture("data/tilling_texture.png");
    eyestiltex = loadPNGTexture("data/eye_stil.png");
    girlstiltex = loadPNGTexture("data/girl_stil.png");
    shadowtex = loadPNGTexture("data/shadow_texture.png");
    greetex = loadPNGTexture("data/greetings_texture.png");
    teleporttex = loadPNGTexture("data/teleport_texture.png");
    velktex = loadPNGTexture("data/velk_texture.png");
    dornictex = loadPNGTexture("data/dornic_texture.png");
    ulvarotex = loadPNGTexture("data/ulvaro_texture.png");
    qxtex = loadPNGTexture("data/orvalis_texture.png");
    lumettotex = loadPNGTexture("data/lumetto_texture2.png");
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
    if (!program)
        printf("nimbora: the program of %s and %s does not link; the fixed pipeline draws instead\n",
               first_path, second_path);
    return program;
}

// Thirteen files, each compiled once; the common vertex stage goes into
// eight programs, the monster's into two.
static void build_programs()
{
    static const char DEFAULT_VS[] = "shaders/default.vs", MONSTER_VS[] = "shaders/moving_monster.vs";
    GLuint default_vs = load_shader(GL_VERTEX_SHADER, DEFAULT_VS);
    GLuint default_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/default.fs");
    default_prg = link_program(DEFAULT_VS, default_vs, "shaders/default.fs", default_fs);
    GLuint cave_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/cave.fs");
    GLuint monster_vs = load_shader(GL_VERTEX_SHADER, MONSTER_VS);
    cave_prg = link_program("shaders/cave.fs", cave_fs, MONSTER_VS, monster_vs);
    GLuint pixelize_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/pixelize.fs");
    tilling_prg = link_program("shaders/pixelize.fs", pixelize_fs, DEFAULT_VS, default_vs);
    GLuint shadow_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/shadow.fs");
    shadow_prg = link_program("shaders/shadow.fs", shadow_fs, DEFAULT_VS, default_vs);
    GLuint fbreak_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/fbreak.fs");
    fbreak_prg = link_program("shaders/fbreak.fs", fbreak_fs, DEFAULT_VS, default_vs);
    GLuint wind_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/wind.fs");
    wind_prg = link_program("shaders/wind.fs", wind_fs, DEFAULT_VS, default_vs);
    // A vertex stage alone: fixed-pipeline fragments.
    move_prg = monster_vs ? createProgram(1, &monster_vs) : 0;
    GLuint bunch_vs = load_shader(GL_VERTEX_SHADER, "shaders/bunch.vs");
    GLuint bunch_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/bunch.fs");
    bunch_prg = link_program("shaders/bunch.vs", bunch_vs, "shaders/bunch.fs", bunch_fs);
    GLuint credits_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/credits.fs");
    credit_prg = link_program("shaders/credits.fs", credits_fs, DEFAULT_VS, default_vs);
    GLuint titles_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/titles.fs");
    title_prg = link_program("shaders/titles.fs", titles_fs, DEFAULT_VS, default_vs);
    GLuint fadeout_fs = load_shader(GL_FRAGMENT_SHADER, "shaders/fadeout.fs");
    fade_prg = link_program("shaders/fadeout.fs", fadeout_fs, DEFAULT_VS, default_vs);
}

// No result is tested: a missing mesh stays null and draws nothing, a missing
// picture is texture 0, a failed program is 0 (the fixed pipeline).
void init_nimbora(int width, int height)
{
    screenwidth = width;
    screenheight = height;
    load_meshes();
    initcanvas();
    load_pictures();
    leftjet = setupParticle(0, 0, 0, 0, 0, 0, 0);
    rightjet = setupParticle(0, 0, 0, 0, 0, 0, 0);
    ballexplode = generateFromMesh(balloon);
    set_fixed_state();
    build_programs();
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
    const GLuint pictures[21] = {logotex, ballstiltex, granitetex, balloontex, monstertex,
                                 slatetex, foresttex, cloudtex, leaftex, treetex, tillingtex,
                                 eyestiltex, girlstiltex, shadowtex, greetex, teleporttex,
                                 velktex, dornictex, ulvarotex, qxtex, lumettotex};
    glDeleteTextures(21, pictures);
    freeMesh3D(monster);
    freeMesh3D(balloon);
    freeMesh3D(terrain);
    freeMesh3D(logo);
    freeMesh3D(dragon);
    freeMesh3D(cave);
    freeMesh3D(tree);
    freeMesh3D(tree_crown);
    freeMesh3D(teleport);
    freeParticle(&leftjet);
    freeParticle(&rightjet);
    free(ballexplode);
    free(attrib);
    // Nothing is left pointing at released memory.
    terrain = balloon = monster = dragon = cave = tree = tree_crown = teleport = logo = nullptr;
    logotex = ballstiltex = granitetex = balloontex = monstertex = slatetex = foresttex =
        cloudtex = leaftex = treetex = tillingtex = eyestiltex = girlstiltex = shadowtex =
            greetex = teleporttex = velktex = dornictex = ulvarotex = qxtex = lumettotex = 0;
    leftjet = rightjet = Particle{};
    ballexplode = nullptr;
    attrib = nullptr;
}
