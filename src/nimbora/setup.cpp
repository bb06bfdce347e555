// Loading and releasing every resource the scenes use.
#include "nimbora.h"
#include "qx_time.h"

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

void init_nimbora(int width, int height)
{
    screenwidth = width;
    screenheight = height;
    glClearColor(0.42f, 0.5f, 0.55f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1.3333333333333333, 1, 15000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    startTime();
}

void free_nimbora() {}
