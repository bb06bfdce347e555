// The demo itself: its resources, the setup and teardown, the timeline, the
// shared scene primitives and the scenes.
#pragma once
#include <atomic>
#include "cameras.h"
#include "cue_sheet.h"
#include "glapi.h"
#include "manifest.h"
#include "mesh3d.h"
#include "particle.h"
#include "poligonexplode.h"

// ---- resources, created by init_nimbora and released by free_nimbora ----
// The meshes, pictures and programs are the lines of the asset manifest.
#define NIMBORA_DECLARE_MESH(global, file, release) extern Mesh3D *global;
#define NIMBORA_DECLARE_TEXTURE(global, file, recipe) extern GLuint global;
#define NIMBORA_DECLARE_PROGRAM(global, first, second) extern GLuint global;
NIMBORA_MESHES(NIMBORA_DECLARE_MESH)
NIMBORA_PICTURES(NIMBORA_DECLARE_TEXTURE)
NIMBORA_PROGRAMS(NIMBORA_DECLARE_PROGRAM)

// The manifest as the setup reads it, each list in load order. File names
// stand as in data/ or shaders/; the logo grid's file is null.
struct MeshAsset {
    Mesh3D **global;
    const char *file;
    int release;  // the teardown frees release 1 first
};
struct PictureAsset {
    GLuint *global;
    const char *file;
};
struct ProgramAsset {
    GLuint *global;
    const char *first, *second;  // attach order; second null for a single stage
};
#define NIMBORA_COUNT_ONE(...) +1
enum {
    MESH_ASSETS = 0 NIMBORA_MESHES(NIMBORA_COUNT_ONE),
    PICTURE_ASSETS = 0 NIMBORA_PICTURES(NIMBORA_COUNT_ONE),
    PROGRAM_ASSETS = 0 NIMBORA_PROGRAMS(NIMBORA_COUNT_ONE),
};
extern const MeshAsset mesh_assets[MESH_ASSETS];
extern const PictureAsset picture_assets[PICTURE_ASSETS];
extern const ProgramAsset program_assets[PROGRAM_ASSETS];

extern Particle leftjet, rightjet;
extern ExplodedTriangle *ballexplode;
extern float *attrib;
extern int screenwidth, screenheight;

// ---- setup, teardown, timeline ----
// Loads every resource, sets the fixed GL state and starts the demo clock
// last. A missing mesh stays null and a missing picture texture 0; the
// demo goes on without them.
void init_nimbora(int width, int height);
// A user who stops the demo during its load should not wait for the rest of
// it: where this points at a flag, init_nimbora looks at it before each asset
// and returns as soon as it is found clear, with what it loaded so far (the
// clock not started). Null, as the tools have it: everything is loaded.
extern const std::atomic<bool> *nimbora_load_goes_on;
// Releases what init_nimbora loaded: the manifest's pictures and meshes, the
// jets, the exploded balloon and the movement weights.
void free_nimbora();
// Clears the frame and draws the scene whose window holds the demo time.
void draw_nimbora();
// One line of the timeline's dispatch table: the sheet's row by its scene's
// name, and what draws it, given the row and the demo time.
struct TimelineScene {
    const char *scene;
    void (*draw)(const TimelineRow &row, double t);
};
// Whether the table names the sheet's rows, all of them and in order; if not,
// says which row differs, in one line, and is false.
bool timeline_table_fits(const TimelineScene *scenes, int count);
// The same for the timeline's own table: the programs that play it refuse
// to start when it is false.
bool timeline_fits_sheet();
// The GL state every scene relies on (clear colour, perspective, depth test,
// client arrays, light 0 fixed to the viewer, blending, colour material).
// Part of init_nimbora; it leaves the projection matrix current.
void set_fixed_state();
// The projection becomes a perspective of fovy degrees (aspect 4/3, near 1,
// far 15000) and stays the current matrix mode.
void load_perspective(double fovy);

// The timeline's rows, timeline_rows, stand in the cue sheet.
// Whether the row's open window holds t.
bool timeline_row_open(int row, double t);
// The row whose window holds t, or -1 for a time on a bound between rows.
int timeline_row_at(double t);
// The row of the named scene ("dramatic_event"), or -1 when there is none.
int timeline_row_named(const char *scene);

// ---- shared primitives ----
void drawsky();    // back wall of the cloud box
void drawsky2();   // right wall
void drawsky3();   // left wall
void draw_a_quad();
// The movement weights fed as the attribute "movements" at `location` of the
// program in use: enable, point and disable the array around one monster
// draw. Each does nothing where the array cannot be fed (no such attribute,
// no weights, or more monster vertices than weights); disabling also sets the
// attribute's current value back to 0, for the draws that read it with the
// array off.
void enable_movements(GLint location);
void point_movements(GLint location);
void disable_movements(GLint location);
// The farthest the monster's sway (moving_monster.vs) moves a vertex with
// the weights loaded: the length of the shader's amplitudes times the
// largest weight.
float monster_reach();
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

// ---- scene helpers ----
// Binds the texture on the active unit and draws the mesh.
void bind_and_draw(Mesh3D *mesh, GLuint texture);
// bind_and_draw, then glFlush: the monster episode hands each mesh on at once,
// as draw_closed_mesh does, so that it is filled while the next one's vertices
// are worked out.
void draw_textured(Mesh3D *mesh, GLuint texture);
// The balloon's jets, drawn inside its matrix right after it: every left jet
// starts at (0.4, 0.1, 0.1), every right jet at (-0.31, -0.09, -0.25), and
// ends where the scene says. draw_jets draws the standard pair, ending at
// (0.42, 0.03, -0.1) and (-0.29, -0.16, -0.45).
void left_jet(float now, float ex, float ey, float ez);
void right_jet(float now, float ex, float ey, float ez);
void draw_jets(float now);
// A uniform of the program, looked up by name at every call: a sampler's unit
// (glUniform1i), or a float.
void set_sampler(GLuint program, const char *name, GLint unit);
void set_float(GLuint program, const char *name, float value);
// The placement's translate and turns (the records stand in cameras.h).
void place(const Placement &at);
// A forest path's turns after its move, at its start: tilt about x, then yaw
// about y.
void forest_turns(const ForestPath &path);
// The monster swaying by its movement weights through move_prg, with "time"
// set to time, placed inside its own push and pop; move_prg stays in use.
void draw_moving_monster(float time, const Placement &at);
// load_perspective, then the modelview is made current with the identity.
void set_projection(double fovy);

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
