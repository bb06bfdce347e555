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

// Reads a triangulated OBJ file whose n-th "vt" and "vn" lines belong to its
// n-th "v" line. The record and its arrays belong to the caller, who releases
// them with freeMesh3D. Null when the file cannot be opened, memory runs out,
// or a face uses a vertex that some array lacks (that prints one line naming
// the file and the face's line). Values missing from a line are read as 0
// (for a face: index entry 0, the first vertex), so the arrays stay parallel.
Mesh3D *loadOBJ(const char *path);
// Sets the four array pointers to the mesh and draws its triangles with the
// client arrays the caller has enabled. Null draws nothing.
void drawMesh3D(Mesh3D *mesh);
void freeMesh3D(Mesh3D *mesh);   // null is a no-op
// Sets every vertex's colour to (r, g, b, a).
void changeMeshColor(Mesh3D *mesh, float r, float g, float b, float a);

// The monster's movement weights, one float per vertex.
enum { MONSTER_ATTRIB_COUNT = 5504 };
// Reads "data/monster_attr.txt" (one number a line) into a new array of
// MONSTER_ATTRIB_COUNT floats, which the caller releases with free(). Values
// the file lacks are 0; a missing file gives all zeros and one line, a longer
// file is cut at MONSTER_ATTRIB_COUNT values with one line.
float *loadMonsterAttrib();
