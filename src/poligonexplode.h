// A mesh cut into free triangles that rise one after another.
#pragma once
#include <cstdint>
#include "mesh3d.h"

// 30 floats a triangle; the draw hands GL pointers into the record.
struct ExplodedTriangle {
    float centre[3];
    float offsets[9];    // centre minus each corner
    float normals[9];    // the three corners' normals
    float texcoords[6];  // the three corners' s, t
    float spare[3];
};

// A new array of indices_len / 3 records, which the caller releases with free().
ExplodedTriangle *generateFromMesh(const Mesh3D *mesh);
void explodeTriangles(ExplodedTriangle *records, int32_t count, float amount);
