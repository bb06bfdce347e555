// The dragon's mesh and the layout of its picture, which the hide's painter
// shares: the picture is the dragon's profile, seen along x, the texture
// coordinates running along z (s) and up y (t) over the box below.
#pragma once
#include "mesh_builder.h"

struct DragonProfile {
    float z0, z1;   // s from 0 to 1
    float y0, y1;   // t from 0 to 1
};
extern const DragonProfile DRAGON_PROFILE;

// Where a point of the dragon (in the mesh's own coordinates) lies on its picture.
void dragon_profile_uv(Vec3 p, float *s, float *t);
// The whole mesh, as written to its file.
MeshBuilder build_dragon();
