/*
 * Builds indexed triangle meshes as parallel arrays, where one vertex number picks out a position,
 * a normal and a texture coordinate pair, and writes them as OBJ text. Vertices go in first, and
 * the triangle calls take the numbers mb_vertex hands back; the facing forms read positions and
 * normals at once, so those must already be in place. Later passes either change the arrays in
 * place or build a new mesh through mb_vertex and mb_triangle.
 */
#include "mesh_builder.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <tuple>

float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(Vec3 a) { return std::sqrt(dot(a, a)); }

Vec3 normalize(Vec3 a)
{
    float l = length(a);
    // Too short to give a direction: dividing by it could overflow, so a fixed unit vector stands
    // in.
    if (l < 1e-20f)
        return {0.0f, 1.0f, 0.0f};
    return a * (1.0f / l);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// A positive r turns +z towards +x: (0, 0, 1) becomes (sin r, 0, cos r).
Vec3 rotate_y(Vec3 a, float r)
{
    float c = std::cos(r), s = std::sin(r);
    return {a.x * c + a.z * s, a.y, -a.x * s + a.z * c};
}

Vec3 rotate_x(Vec3 a, float r)
{
    float c = std::cos(r), s = std::sin(r);
    return {a.x, a.y * c - a.z * s, a.y * s + a.z * c};
}

Vec3 any_perpendicular(Vec3 n)
{
    // The helper must not be nearly parallel to n, or the cross product shrinks towards zero; for
    // n = (0, 1, 0) the x axis is taken and the result is (0, 0, 1).
    Vec3 helper = std::fabs(n.y) < 0.9f ? v3(0, 1, 0) : v3(1, 0, 0);
    return normalize(cross(helper, n));
}

uint32_t mb_vertex(MeshBuilder &m, Vec3 p, Vec3 n, float u, float v)
{
    m.pos.push_back(p);
    m.nrm.push_back(normalize(n));
    m.uv.push_back(u);
    m.uv.push_back(v);
    return (uint32_t)(m.pos.size() - 1);
}

void mb_triangle(MeshBuilder &m, uint32_t a, uint32_t b, uint32_t c)
{
    m.tri.push_back(a);
    m.tri.push_back(b);
    m.tri.push_back(c);
}

void mb_triangle_facing(MeshBuilder &m, uint32_t a, uint32_t b, uint32_t c)
{
    Vec3 fn = cross(m.pos[b] - m.pos[a], m.pos[c] - m.pos[a]);
    // Swapping two corners reverses the face normal. A dot product of exactly zero keeps the order
    // given.
    if (dot(fn, m.nrm[a] + m.nrm[b] + m.nrm[c]) < 0.0f)
        std::swap(b, c);
    mb_triangle(m, a, b, c);
}

void mb_quad(MeshBuilder &m, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    mb_triangle(m, a, b, c);
    mb_triangle(m, a, c, d);
}

void mb_grid_facing(MeshBuilder &m, uint32_t base, int rows, int cols)
{
    uint32_t w = (uint32_t)cols + 1;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            // The corners run around the cell: with base 0, cols 3, i 1 and j 2, w is 4 and a, b,
            // c, d are 6, 7, 11, 10.
            uint32_t a = base + i * w + j, b = a + 1, c = a + w + 1, d = a + w;
            mb_triangle_facing(m, a, b, c);
            mb_triangle_facing(m, a, c, d);
        }
}

void mb_append(MeshBuilder &dst, const MeshBuilder &src)
{
    // Taken before the vertices go in, so src's vertex 0 lands on this number.
    uint32_t base = (uint32_t)dst.pos.size();
    dst.pos.insert(dst.pos.end(), src.pos.begin(), src.pos.end());
    dst.nrm.insert(dst.nrm.end(), src.nrm.begin(), src.nrm.end());
    dst.uv.insert(dst.uv.end(), src.uv.begin(), src.uv.end());
    for (uint32_t i : src.tri)
        dst.tri.push_back(base + i);
}

// No component of k may be zero, since the normals are multiplied by its reciprocal.
void mb_scale(MeshBuilder &m, Vec3 k)
{
    // Normals transform by the inverse transpose: divide by the scale.
    Vec3 inv = {1.0f / k.x, 1.0f / k.y, 1.0f / k.z};
    for (Vec3 &p : m.pos)
        p = mul(p, k);
    for (Vec3 &n : m.nrm)
        n = normalize(mul(n, inv));
}

void mb_rotate_y(MeshBuilder &m, float r)
{
    for (Vec3 &p : m.pos)
        p = rotate_y(p, r);
    for (Vec3 &n : m.nrm)
        n = rotate_y(n, r);
}

void mb_smooth_normals(MeshBuilder &m)
{
    std::vector<Vec3> acc(m.pos.size(), v3(0, 0, 0));
    for (size_t t = 0; t + 2 < m.tri.size(); t += 3) {
        uint32_t a = m.tri[t], b = m.tri[t + 1], c = m.tri[t + 2];
        // Left unnormalised: its length is twice the triangle's area, which is what weights the
        // sum. A vertex in no triangle sums to zero and gets normalize's (0, 1, 0).
        Vec3 fn = cross(m.pos[b] - m.pos[a], m.pos[c] - m.pos[a]);
        acc[a] = acc[a] + fn;
        acc[b] = acc[b] + fn;
        acc[c] = acc[c] + fn;
    }
    for (size_t i = 0; i < acc.size(); i++)
        m.nrm[i] = normalize(acc[i]);
}

MeshBuilder mb_reassign_uv(const MeshBuilder &m, TriangleUV uv_of, void *ctx)
{
    MeshBuilder out;
    // Keyed by old vertex number and exact coordinates: vertex 7 met with u 0 and again with u 1
    // becomes two vertices, while a repeat of either is reused.
    std::map<std::tuple<uint32_t, float, float>, uint32_t> seen;
    for (size_t t = 0; t + 2 < m.tri.size(); t += 3) {
        Vec3 p[3], n[3];
        for (int k = 0; k < 3; k++) {
            p[k] = m.pos[m.tri[t + k]];
            n[k] = m.nrm[m.tri[t + k]];
        }
        float uv[3][2];
        // uv starts uninitialised, so the callback must set all six values.
        uv_of(p, n, uv, ctx);
        uint32_t corner[3];
        for (int k = 0; k < 3; k++) {
            auto key = std::make_tuple(m.tri[t + k], uv[k][0], uv[k][1]);
            auto it = seen.find(key);
            if (it == seen.end()) {
                corner[k] = mb_vertex(out, p[k], n[k], uv[k][0], uv[k][1]);
                seen.emplace(key, corner[k]);
            } else {
                corner[k] = it->second;
            }
        }
        mb_triangle(out, corner[0], corner[1], corner[2]);
    }
    return out;
}

// Fixed decimals keep every line short and the bytes the same everywhere;
// what rounds to zero is written as a plain zero, never "-0.00000".
static void put_number(std::string &s, float x, int decimals)
{
    double v = x;
    // Half a unit of the last decimal: with 5 decimals the limit is 0.000005, so -0.000003 becomes
    // 0.
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals))
        v = 0.0;
    char buf[32];
    snprintf(buf, sizeof buf, " %.*f", decimals, v);
    s += buf;
}

MeshBuilder mb_keep_triangles(const MeshBuilder &m, const std::vector<bool> &keep)
{
    // UINT32_MAX marks an unused vertex and 0 a used one, until the second pass puts the new
    // number in place of the 0. That pass visits each vertex once, so a new number 0 is not
    // mistaken for a mark.
    std::vector<uint32_t> renumber(m.pos.size(), UINT32_MAX);
    for (size_t t = 0; t < m.tri.size() / 3; t++)
        if (keep[t])
            for (int k = 0; k < 3; k++)
                renumber[m.tri[3 * t + k]] = 0;
    MeshBuilder out;
    for (size_t v = 0; v < m.pos.size(); v++)
        if (renumber[v] == 0)
            renumber[v] = mb_vertex(out, m.pos[v], m.nrm[v], m.uv[2 * v], m.uv[2 * v + 1]);
    for (size_t t = 0; t < m.tri.size() / 3; t++)
        if (keep[t])
            mb_triangle(out, renumber[m.tri[3 * t]], renumber[m.tri[3 * t + 1]], renumber[m.tri[3 * t + 2]]);
    return out;
}

bool mb_write_obj(const MeshBuilder &m, const std::string &path, const char *comment)
{
    std::string s;
    s.reserve(m.pos.size() * 96 + m.tri.size() * 8);
    if (comment) {
        s += "# ";
        s += comment;
        s += "\n";
    }
    for (size_t i = 0; i < m.pos.size(); i++) {
        s += "v";
        put_number(s, m.pos[i].x, 5);
        put_number(s, m.pos[i].y, 5);
        put_number(s, m.pos[i].z, 5);
        s += "\nvt";
        put_number(s, m.uv[2 * i], 5);
        put_number(s, m.uv[2 * i + 1], 5);
        s += "\nvn";
        put_number(s, m.nrm[i].x, 4);
        put_number(s, m.nrm[i].y, 4);
        put_number(s, m.nrm[i].z, 4);
        s += "\n";
    }
    char buf[64];
    for (size_t t = 0; t + 2 < m.tri.size(); t += 3) {
        snprintf(buf, sizeof buf, "f %u %u %u\n", m.tri[t] + 1, m.tri[t + 1] + 1, m.tri[t + 2] + 1);
        s += buf;
    }
    // Binary mode keeps line ends as a bare "\n" on every platform.
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        printf("mesh_builder: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = fwrite(s.data(), 1, s.size(), f) == s.size();
    // fclose stands first so the file is closed even after a short write; it can also report
    // buffered data that failed to reach the file.
    ok = fclose(f) == 0 && ok;
    if (!ok)
        printf("mesh_builder: cannot write %s: write failed\n", path.c_str());
    return ok;
}
