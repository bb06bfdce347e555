// Mesh3D: an indexed triangle mesh as parallel client-side arrays, the OBJ
// reader that makes one, and the movement weights reader.
#pragma once
#include <cstdint>

struct Mesh3D {
    float *vertices;    // x, y, z per vertex
    float *normals;     // x, y, z per vertex
    float *colors;      // r, g, b, a per vertex
    float *texcoords;   // s, t per vertex
    uint32_t *indices;  // three 0-based vertex numbers per triangle
    int32_t vertices_len;  // lengths count floats and index entries,
    int32_t normals_len;   // never vertices or triangles
    int32_t colors_len;
    int32_t texcoords_len;
    int32_t indices_len;
};

// Reads a triangulated OBJ file. The record and its arrays belong to the
// caller, who releases them with freeMesh3D. Null when the file cannot be
// read or is refused.
Mesh3D *loadOBJ(const char *path);
void drawMesh3D(Mesh3D *mesh);   // null draws nothing
void freeMesh3D(Mesh3D *mesh);   // null is a no-op
void changeMeshColor(Mesh3D *mesh, float r, float g, float b, float a);

// The monster's movement weights, one float per vertex.
enum { MONSTER_ATTRIB_COUNT = 5504 };
// Reads "data/monster_attr.txt" into a new array of MONSTER_ATTRIB_COUNT
// floats, which the caller releases with free().
float *loadMonsterAttrib();
