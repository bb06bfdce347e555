// Shapes the mesh sources share: swept tubes, spheres, a polygoniser for
// signed-distance fields, signed-distance primitives and texture projections.
#pragma once
#include "mesh_builder.h"

#include <vector>

// A generalised cylinder swept along path on rotation-minimising frames
// (double reflection), so the sections do not twist. Each point has its own
// section radii: rx along the frame's side axis, ry along its up axis; the
// first frame's up axis is `up` made perpendicular to the first direction.
// A radius of 0 at either end closes the tube to a point there; cap_ends
// closes open ends with flat discs. u runs round the section (0 to
// u_repeats), v along the path (v_per_unit per unit of length).
struct TubeStyle {
    int sides;
    float u_repeats;
    float v_per_unit;
    bool cap_ends;
};
void add_tube(MeshBuilder &m, const std::vector<Vec3> &path, const std::vector<float> &rx,
              const std::vector<float> &ry, Vec3 up, const TubeStyle &style);
// Points on a Catmull-Rom spline through pts, `per_span` samples per span.
std::vector<Vec3> catmull_rom(const std::vector<Vec3> &pts, int per_span);

// A UV sphere of the given radii about c, u round y (0 to 1), v from the
// bottom (0) to the top (1).
void add_ellipsoid(MeshBuilder &m, Vec3 c, Vec3 r, int segments, int rings);
// A subdivided icosahedron of unit radius (welded, no texture coordinates).
MeshBuilder icosphere(int subdivisions);

// Polygonises the surface sdf(p) = 0 inside the box lo..hi with cubic cells
// of the given size, by surface nets: one vertex per cell the surface
// crosses, one quad per crossed grid edge. Normals come from the field's
// gradient; texture coordinates are left 0 for the caller to assign.
typedef float (*Sdf)(Vec3 p, const void *ctx);
MeshBuilder surface_nets(Sdf sdf, const void *ctx, Vec3 lo, Vec3 hi, float cell);
// The field's unit gradient at p by central differences of step e: the
// normal surface_nets gives its vertices (with e a quarter of its cell).
Vec3 sdf_normal(Sdf sdf, const void *ctx, Vec3 p, float e);

// Signed-distance helpers.
float sd_round_cone(Vec3 p, Vec3 a, Vec3 b, float ra, float rb);   // tapered capsule
float sd_ellipsoid(Vec3 p, Vec3 c, Vec3 r);
float smin(float a, float b, float k);   // polynomial smooth minimum
float smax(float a, float b, float k);

// Whether the segment from `from` to `to` crosses triangle abc between its
// ends (a point on the triangle itself does not count as hidden by it).
bool segment_crosses(Vec3 from, Vec3 to, Vec3 a, Vec3 b, Vec3 c);

// Whether a triangle, its corners in eye space, is not wholly beyond one side
// of a perspective view's frustum (its sides widened by `margin`).
bool triangle_in_frustum(const Vec3 eye_corner[3], float tan_y, float aspect, float near, float margin);

// Box projection: each triangle takes the plane its face normal faces most,
// with `scale` texture repeats per unit. Seams split vertices; the rest stay
// welded.
MeshBuilder box_projected(const MeshBuilder &m, float scale);
