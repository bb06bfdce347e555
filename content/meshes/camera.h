// The one camera of the generator: a view of a mesh as a scene's GL calls
// leave it, to decide which of the mesh's triangles some scene can see. The
// views are made from the scenes' own placements and paths (the camera
// table, cameras.h); a test plays the scenes and checks that every view they
// give a culled mesh lies within its tolerance of one of its cameras here, so
// that the paths' sampling and their motion leave no view out.
#pragma once
#include "cameras.h"
#include "mesh_builder.h"

#include <vector>

// eye = rows * p + shift (the upper three rows of the modelview), under the
// demo's gluPerspective(fovy, 4/3, 1, ...): the eye at the origin looking
// down -z.
struct Camera {
    Vec3 rows[3], shift;
    float tan_y;   // the tangent of half the vertical angle
};
static const float CAMERA_ASPECT = 4.0f / 3.0f, CAMERA_NEAR = 1.0f;

// The identity modelview under a projection of fovy degrees.
Camera camera_start(float fovy);
// A scene's glTranslatef and glRotatef, applied as GL applies them: after
// the calls before, nearest the mesh.
void camera_translate(Camera &c, Vec3 d);
void camera_rotate(Camera &c, float degrees, Vec3 axis);
// A scene's placement: its translate, then its turns in order.
void camera_place(Camera &c, const Placement &at);

Vec3 camera_to_eye(const Camera &c, Vec3 p);
// Where the eye stands in the mesh's own coordinates.
Vec3 camera_eye(const Camera &c);

// The views of a culled mesh, and a box round all it could hold before the
// culling. A scene's view counts as one of `cameras` when, under a lens no
// wider, it puts every point of the box within `tolerance` units of where
// that camera puts it; each mesh says why its tolerance leaves no hole.
struct MeshViews {
    std::vector<Camera> cameras;
    Vec3 lo, hi;
    float tolerance;
};

// terrain.cpp, tree.cpp (the tree and its crown share them) and cave.cpp.
MeshViews terrain_views();
MeshViews tree_views();
MeshViews cave_views();
