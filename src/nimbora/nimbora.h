// The demo itself: its resources, the setup and teardown, the timeline, the
// shared scene primitives and the scenes.
#pragma once
#include "cue_sheet.h"
#include "glapi.h"
#include "mesh3d.h"
#include "particle.h"
#include "poligonexplode.h"

// ---- resources, created by init_nimbora and released by free_nimbora ----
extern Mesh3D *terrain, *balloon, *monster, *dragon, *cave, *tree, *tree_crown, *teleport, *logo;

extern GLuint logotex, ballstiltex, granitetex, balloontex, monstertex, slatetex, foresttex,
    cloudtex, leaftex, treetex, tillingtex, eyestiltex, girlstiltex, shadowtex, greetex,
    teleporttex, velktex, dornictex, ulvarotex, qxtex, lumettotex;

extern GLuint default_prg, cave_prg, tilling_prg, shadow_prg, fbreak_prg, wind_prg, move_prg,
    bunch_prg, credit_prg, title_prg, fade_prg;

extern Particle leftjet, rightjet;
extern ExplodedTriangle *ballexplode;
extern float *attrib;
extern int screenwidth, screenheight;

// ---- setup, teardown, timeline ----
// Loads every resource, sets the fixed GL state and starts the demo clock
// last. A missing mesh stays null and a missing picture texture 0; the
// demo goes on without them.
void init_nimbora(int width, int height);
// Releases what init_nimbora loaded: the 21 pictures, the meshes, the jets,
// the exploded balloon and the movement weights.
void free_nimbora();
// Clears the frame and draws the scene whose window holds the demo time.
void draw_nimbora();
// The GL state every scene relies on (clear colour, perspective, depth test,
// client arrays, light 0 fixed to the viewer, blending, colour material).
// Part of init_nimbora; it leaves the projection matrix current.
void set_fixed_state();

// The timeline's rows, timeline_rows, stand in the cue sheet.

// ---- shared primitives ----
void drawsky();    // back wall of the cloud box
void drawsky2();   // right wall
void drawsky3();   // left wall
void draw_a_quad();
// The farthest the monster's sway (moving_monster.vs) moves a vertex: the
// length of (0.09, 0.03, 0.06) at the largest weight, 1.
const float MONSTER_SWAY = 0.12f;
// drawMesh3D for a closed, opaque mesh wound counter-clockwise from outside,
// whose vertex stage moves no vertex further than reach. While the whole mesh
// lies beyond the near plane its back faces lie behind its front faces, and
// they are culled: the same picture (but for a pixel or two along the
// outline) without filling the hidden side. A mesh the near plane may cut
// shows its inside there and is drawn whole. Culling is off again afterwards,
// and the mesh is handed on to GL at once (glFlush): the software rasterizer
// otherwise fills nothing until the frame ends, and handed a large mesh early
// it fills it while the next mesh's vertices are worked out.
void draw_closed_mesh(Mesh3D *mesh, float reach);

// ---- waving logo ----
void initcanvas();
void drawlogo(double start, double now);

// ---- opening flight ----
void stage_1(double start, double now);
void stage_2(double start, double now);
void stage_3(double start, double now);
void stage_4(double start, double now);
void stage_5(double start, double now);
void stage_6(double start, double now);
void drawBalloon(float a, float b);

// ---- monster episode ----
void monster_from_cave(float start, float now);
void monster_in_forest(float start, float now);
void shadow_case(float start, float now);
void monster_viewpoint(float start, float now);
void dramatic_event(float start, float now);

// ---- escape, chase and teleport ----
void greetings();
void balloon_escape(float start, float now);
void chase_front(float start, float now);
void sideview(float start, float now);
void see_the_teleport(float start, float now);
void go_to_the_teleport(float start, float now);
void explode_balloon(float start, float now);

// ---- picture zoom and credits ----
void tilling_picture(GLuint first, GLuint second, float start, float now);
void unlimited_picture_zoom(float start, float now);
void velk(float x);
void dornic(float x);
void ulvaro(float x);
void orvalis();
void lumetto(float x);
