// A small indexed-triangle mesh builder for the content generator, and the
// writer of the demo's OBJ subset: triangulated, one "vt" and one "vn" line
// for every "v" line in the same order, faces that name each corner by its
// vertex number alone (1-based, positive), no line over 199 characters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Vec3 {
    float x, y, z;
};
inline Vec3 v3(float x, float y, float z) { return Vec3{x, y, z}; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline Vec3 operator*(float k, Vec3 a) { return a * k; }
inline Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
float length(Vec3 a);
Vec3 normalize(Vec3 a);   // the zero vector gives (0, 1, 0)
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec3 rotate_y(Vec3 a, float radians);
Vec3 rotate_x(Vec3 a, float radians);
// A unit vector perpendicular to the unit vector n.
Vec3 any_perpendicular(Vec3 n);

struct MeshBuilder {
    std::vector<Vec3> pos;
    std::vector<Vec3> nrm;
    std::vector<float> uv;        // u, v per vertex
    std::vector<uint32_t> tri;    // three 0-based vertex numbers per triangle
};

uint32_t mb_vertex(MeshBuilder &m, Vec3 p, Vec3 n, float u, float v);
void mb_triangle(MeshBuilder &m, uint32_t a, uint32_t b, uint32_t c);
// A triangle wound so that its face normal agrees with its vertex normals.
void mb_triangle_facing(MeshBuilder &m, uint32_t a, uint32_t b, uint32_t c);
// Two triangles a-b-c and a-c-d.
void mb_quad(MeshBuilder &m, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// Joins a grid of rows + 1 lines of cols + 1 vertices, laid out line after
// line from vertex `base` on, into two facing triangles a cell, cell after
// cell along each line.
void mb_grid_facing(MeshBuilder &m, uint32_t base, int rows, int cols);
void mb_append(MeshBuilder &dst, const MeshBuilder &src);
inline size_t mb_vertex_count(const MeshBuilder &m) { return m.pos.size(); }
inline size_t mb_triangle_count(const MeshBuilder &m) { return m.tri.size() / 3; }

// Scales or turns every vertex (normals follow).
void mb_scale(MeshBuilder &m, Vec3 k);   // normals are fixed up for the scale
void mb_rotate_y(MeshBuilder &m, float radians);
// Makes every normal the normalised mean of the face normals around its
// vertex (area-weighted).
void mb_smooth_normals(MeshBuilder &m);
// Gives every triangle its own texture coordinates: uv_of fills uv[3][2] for
// the triangle's corners, and corners that land on the same vertex with the
// same coordinates share one vertex again (so seams split, the rest stays
// welded).
typedef void (*TriangleUV)(const Vec3 p[3], const Vec3 n[3], float uv[3][2], void *ctx);
MeshBuilder mb_reassign_uv(const MeshBuilder &m, TriangleUV uv_of, void *ctx);

// The triangles of m for which keep[triangle] is true, with the vertices they
// use and no others, both in their old order.
MeshBuilder mb_keep_triangles(const MeshBuilder &m, const std::vector<bool> &keep);

// Writes m as OBJ to path, after an optional one-line comment. Prints one
// line naming the file and returns false when it cannot be written.
bool mb_write_obj(const MeshBuilder &m, const std::string &path, const char *comment);
