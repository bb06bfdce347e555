// The generated meshes and movement weights, read back through the demo's
// readers: the OBJ subset the reader needs, the demo's limits, the shapes the
// scenes rely on, and the same bytes from a second run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content.h"
#include "decimate.h"
#include "manifest.h"
#include "mesh3d.h"
#include "dragon.h"
#include "files.h"
#include "shapes.h"

namespace {

std::string first_dir, second_dir;   // <tmp>/data of two generator runs

std::string make_data_dir()
{
    char tmpl[] = "/tmp/nimbora-meshes.XXXXXX";
    const char *root = mkdtemp(tmpl);
    if (!root)
        return "";
    std::string data = std::string(root) + "/data";
    mkdir(data.c_str(), 0700);
    return data;
}

class GeneratedMeshes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        first_dir = make_data_dir();
        second_dir = make_data_dir();
        ASSERT_TRUE(generate_meshes(first_dir));
        ASSERT_TRUE(generate_meshes(second_dir));
    }
    static void TearDownTestSuite()
    {
        for (const std::string &d : {first_dir, second_dir})
            if (!d.empty())
                remove_dir(d.substr(0, d.size() - 5));
    }
};

struct MeshCase {
    const char *file;
    int max_vertices;     // 0: no limit
    int max_triangles;    // 0: no limit
    int min_triangles;
};
const MeshCase MESHES[] = {
    {"terrain.obj", 0, 0, 1000},
    {"balloon.obj", 0, 5649, 5600},   // the burst frees 209.22 a second for 27 s
    {"monster.obj", 5504, 5400, 4000},   // one movement weight each, room for 5504
    {"dragon.obj", 0, 0, 1000},
    {"cave.obj", 0, 0, 1000},
    {"tree.obj", 0, 0, 500},
    {"crown.obj", 0, 0, 500},
    {"teleport.obj", 0, 0, 500},
};

TEST_F(GeneratedMeshes, EveryMeshReadsBackWhole)
{
    for (const MeshCase &c : MESHES) {
        SCOPED_TRACE(c.file);
        std::string path = first_dir + "/" + c.file;
        Mesh3D *m = loadOBJ(path.c_str());
        ASSERT_NE(m, nullptr);
        int n = m->vertices_len / 3, t = m->indices_len / 3;
        EXPECT_EQ(m->vertices_len % 3, 0);
        EXPECT_EQ(m->normals_len, 3 * n);
        EXPECT_EQ(m->texcoords_len, 2 * n);
        EXPECT_EQ(m->colors_len, 4 * n);
        EXPECT_EQ(m->indices_len % 3, 0);
        if (c.max_vertices) {
            EXPECT_LE(n, c.max_vertices);
        }
        if (c.max_triangles) {
            EXPECT_LE(t, c.max_triangles);
        }
        EXPECT_GE(t, c.min_triangles);
        int bad_index = 0, degenerate = 0, bad_normal = 0, not_finite = 0;
        for (int i = 0; i < m->indices_len; i++)
            bad_index += m->indices[i] >= (uint32_t)n;
        for (int k = 0; k < t && !bad_index; k++) {
            uint32_t a = m->indices[3 * k], b = m->indices[3 * k + 1], cc = m->indices[3 * k + 2];
            degenerate += a == b || b == cc || a == cc;
        }
        for (int v = 0; v < n; v++) {
            const float *p = m->vertices + 3 * v, *q = m->normals + 3 * v, *uv = m->texcoords + 2 * v;
            float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            bad_normal += std::fabs(len - 1.0f) > 0.01f;
            for (float x : {p[0], p[1], p[2], uv[0], uv[1]})
                not_finite += !std::isfinite(x);
        }
        EXPECT_EQ(bad_index, 0);
        EXPECT_EQ(degenerate, 0);
        EXPECT_EQ(bad_normal, 0);
        EXPECT_EQ(not_finite, 0);
        freeMesh3D(m);
    }
}

// What the reader cannot see for itself: lines it would split, faces with a
// fourth corner it would drop, numbers it would misread.
TEST_F(GeneratedMeshes, FilesKeepToTheReadersSubset)
{
    for (const MeshCase &c : MESHES) {
        SCOPED_TRACE(c.file);
        std::ifstream f(first_dir + "/" + c.file);
        std::string line;
        long v = 0, vt = 0, vn = 0, long_lines = 0, bad_faces = 0, other = 0;
        while (std::getline(f, line)) {
            long_lines += line.size() + 1 > 199;
            if (line.rfind("v ", 0) == 0)
                v++;
            else if (line.rfind("vt ", 0) == 0)
                vt++;
            else if (line.rfind("vn ", 0) == 0)
                vn++;
            else if (line.rfind("f ", 0) == 0) {
                std::istringstream s(line.substr(2));
                std::string field;
                int fields = 0;
                while (s >> field) {
                    fields++;
                    char *end;
                    long k = strtol(field.c_str(), &end, 10);
                    bad_faces += *end != '\0' || k < 1;
                }
                bad_faces += fields != 3;
            } else if (!line.empty() && line[0] != '#')
                other++;
        }
        EXPECT_GT(v, 0);
        EXPECT_EQ(vt, v);
        EXPECT_EQ(vn, v);
        EXPECT_EQ(long_lines, 0);
        EXPECT_EQ(bad_faces, 0);
        EXPECT_EQ(other, 0);
    }
}

TEST_F(GeneratedMeshes, SecondRunGivesTheSameBytes)
{
    std::vector<const char *> files = {NIMBORA_WEIGHTS_FILE};
#define MANIFEST_MESH_FILE(global, file, release) \
    if (const char *name = file) files.push_back(name);
    NIMBORA_MESHES(MANIFEST_MESH_FILE)
    for (const char *file : files) {
        SCOPED_TRACE(file);
        std::string a = read_file(first_dir + "/" + file), b = read_file(second_dir + "/" + file);
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b);
    }
}

// The weights, read as the demo reads them: one per monster vertex, the feet
// still, the head and hands swaying.
TEST_F(GeneratedMeshes, MonsterHasOneWeightPerVertexFeetStillHeadMoving)
{
    Mesh3D *m = loadOBJ((first_dir + "/monster.obj").c_str());
    ASSERT_NE(m, nullptr);
    int n = m->vertices_len / 3;
    std::ifstream f(first_dir + "/" NIMBORA_WEIGHTS_FILE);
    std::string line;
    int lines = 0, long_lines = 0;
    while (std::getline(f, line)) {
        lines++;
        long_lines += line.size() + 1 > 19;   // the reader takes 19 characters a line
    }
    EXPECT_EQ(lines, n);
    EXPECT_EQ(long_lines, 0);

    std::string root = first_dir.substr(0, first_dir.size() - 5);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    float *w = loadMonsterAttrib();
    ASSERT_EQ(chdir(old), 0);
    ASSERT_NE(w, nullptr);
    float low_max = 0.0f, high_min = 1.0f;
    int out_of_range = 0;
    for (int v = 0; v < n; v++) {
        float y = m->vertices[3 * v + 1];
        out_of_range += !(w[v] >= 0.0f && w[v] <= 1.0f);
        if (y < -0.45f)
            low_max = std::max(low_max, w[v]);
        if (y > 0.35f)
            high_min = std::min(high_min, w[v]);
    }
    EXPECT_EQ(out_of_range, 0);
    EXPECT_LE(low_max, 0.02f) << "the soles must stay on the ground";
    EXPECT_GE(high_min, 0.5f) << "the head must sway";
    free(w);
    freeMesh3D(m);
}

float nearest_vertex(const Mesh3D *m, float x, float y, float z)
{
    float best = 1e9f;
    for (int v = 0; v < m->vertices_len / 3; v++) {
        const float *p = m->vertices + 3 * v;
        best = std::min(best, std::hypot(p[0] - x, std::hypot(p[1] - y, p[2] - z)));
    }
    return best;
}

// The jets start at the pods' exits. The burst (the file's triangle order)
// opens in the middle of the face the burst scene shows (the +x side, a
// little turned): its first tenth lies round that place on screen, through
// the balloon, front and back together, so the hole shows what is behind; the
// basket and rigging hang below and go last.
TEST_F(GeneratedMeshes, BalloonNozzlesAtTheJetsAndBurstTearsThroughFromTheFront)
{
    Mesh3D *m = loadOBJ((first_dir + "/balloon.obj").c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_LT(nearest_vertex(m, 0.4f, 0.1f, 0.1f), 0.06f);
    EXPECT_LT(nearest_vertex(m, -0.31f, -0.09f, -0.25f), 0.06f);
    int t = m->indices_len / 3, tenth = t / 10;
    auto corner = [&](int k, int c, int axis) { return m->vertices[3 * m->indices[3 * k + c] + axis]; };
    auto centre = [&](int k, int axis) { return (corner(k, 0, axis) + corner(k, 1, axis) + corner(k, 2, axis)) / 3; };
    auto mean = [&](int from, int to, auto f) {
        double s = 0.0;
        for (int k = from; k < to; k++)
            s += f(k);
        return s / (to - from);
    };
    // On screen: across the view (which looks along -x, turned by 10 degrees) and up.
    auto from_first_tear = [&](int k) {
        double across = -0.174 * centre(k, 0) + 0.985 * centre(k, 2), up = centre(k, 1) - 0.22;
        return std::sqrt(across * across + up * up);
    };
    EXPECT_LT(mean(0, tenth, from_first_tear), 0.5 * mean(0, 8 * tenth, from_first_tear));
    auto in_front = [&](int k) { return centre(k, 0) > 0 ? 1.0 : 0.0; };
    double front = mean(0, tenth, in_front);
    EXPECT_GT(front, 0.25);   // the pod before the face adds to the front
    EXPECT_LT(front, 0.75);
    auto height = [&](int k) { return (double)centre(k, 1); };
    EXPECT_GT(mean(4 * tenth, 5 * tenth, height), mean(t - tenth, t, height));
    freeMesh3D(m);
}

// The dragon's picture is its profile: every vertex reads it where its height
// and its place along z put it, one scale for body and wings alike, and the
// whole dragon lies inside the picture (it is laid on once, not repeated).
TEST_F(GeneratedMeshes, DragonReadsItsPictureAsItsProfile)
{
    Mesh3D *m = loadOBJ((first_dir + "/dragon.obj").c_str());
    ASSERT_NE(m, nullptr);
    const DragonProfile &d = DRAGON_PROFILE;
    int off_profile = 0, outside = 0;
    for (int v = 0; v < m->vertices_len / 3; v++) {
        const float *p = m->vertices + 3 * v, *uv = m->texcoords + 2 * v;
        float s = (p[2] - d.z0) / (d.z1 - d.z0), t = (p[1] - d.y0) / (d.y1 - d.y0);
        off_profile += std::fabs(uv[0] - s) > 1e-4f || std::fabs(uv[1] - t) > 1e-4f;
        outside += uv[0] < 0.0f || uv[0] > 1.0f || uv[1] < 0.0f || uv[1] > 1.0f;
    }
    EXPECT_EQ(off_profile, 0);
    EXPECT_EQ(outside, 0);
    freeMesh3D(m);
}

// The gate's ring closes on itself: its last section stands where its first
// does, with the same normals, so no seam shows. And nothing of the gate
// reads its picture within a texel of the top edge, where linear filtering
// across the wrap would bring in the funnel's bright heart from the bottom row.
TEST_F(GeneratedMeshes, GateRingClosesAndNothingReadsAcrossThePicturesWrap)
{
    Mesh3D *m = loadOBJ((first_dir + "/teleport.obj").c_str());
    ASSERT_NE(m, nullptr);
    int n = m->vertices_len / 3, near_wrap = 0;
    std::map<std::vector<int>, std::vector<int>> at;   // ring vertices by position, to a micron
    for (int v = 0; v < n; v++) {
        const float *p = m->vertices + 3 * v;
        float t = m->texcoords[2 * v + 1];
        near_wrap += t > 1.0f - 1.0f / 1024;
        float r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
        if (t > 0.78f && r > 8.4f && r < 9.6f && std::fabs(p[1]) < 1e-3f && p[0] > 0)
            at[{(int)std::lround(p[0] * 1e4), (int)std::lround(p[2] * 1e4)}].push_back(v);
    }
    EXPECT_EQ(near_wrap, 0);
    int seam = 0, unwelded = 0;
    for (auto &kv : at) {
        if (kv.second.size() < 2)
            continue;
        seam++;
        const float *a = m->normals + 3 * kv.second[0], *b = m->normals + 3 * kv.second.back();
        unwelded += std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) > 1e-4f;
    }
    EXPECT_GE(seam, 8) << "the ring's first and last sections share their places";
    EXPECT_EQ(unwelded, 0);
    freeMesh3D(m);
}

// The forest keeps its picture where it lies, stays below the flight height,
// faces up everywhere, and is one sheet: no edge is shared by more than two
// triangles, and a shared edge runs both ways (no folds, overlaps or cracks
// where neighbours of different sizes meet: no corner of one triangle lies
// halfway along another's edge). And it stays cheap to draw.
TEST_F(GeneratedMeshes, TerrainIsOneUpwardSheetWithItsPictureInPlace)
{
    Mesh3D *m = loadOBJ((first_dir + "/terrain.obj").c_str());
    ASSERT_NE(m, nullptr);
    int n = m->vertices_len / 3, t = m->indices_len / 3;
    EXPECT_LE(t, 12000);
    int off_picture = 0, outside = 0, facing_down = 0, bad_edges = 0;
    for (int v = 0; v < n; v++) {
        const float *p = m->vertices + 3 * v, *uv = m->texcoords + 2 * v;
        off_picture += std::fabs(uv[0] - (p[0] + 300.0f) / 600.0f * 12.0f) > 1e-3f ||
                       std::fabs(uv[1] - (300.0f - p[2]) / 600.0f * 12.0f) > 1e-3f;
        outside += std::fabs(p[0]) > 300.0f || std::fabs(p[2]) > 300.0f || p[1] > -0.05f || p[1] < -26.0f;
    }
    std::vector<std::pair<uint64_t, int>> edges;   // (from, to) and +1 / -1 for its direction
    for (int k = 0; k < t; k++) {
        const uint32_t *c = m->indices + 3 * k;
        const float *a = m->vertices + 3 * c[0], *b = m->vertices + 3 * c[1], *d = m->vertices + 3 * c[2];
        float ux = b[0] - a[0], uz = b[2] - a[2], wx = d[0] - a[0], wz = d[2] - a[2];
        facing_down += uz * wx - ux * wz <= 0.0f;   // the y of the face normal
        for (int e = 0; e < 3; e++) {
            uint32_t from = c[e], to = c[(e + 1) % 3];
            edges.push_back({(uint64_t)std::min(from, to) << 32 | std::max(from, to), from < to ? 1 : -1});
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<std::pair<float, float>> corners;
    for (int v = 0; v < n; v++)
        corners.push_back({m->vertices[3 * v], m->vertices[3 * v + 2]});
    std::sort(corners.begin(), corners.end());
    int hanging = 0;
    for (const auto &e : edges) {
        const float *a = m->vertices + 3 * (e.first >> 32), *b = m->vertices + 3 * (e.first & 0xffffffffu);
        std::pair<float, float> half = {0.5f * (a[0] + b[0]), 0.5f * (a[2] + b[2])};
        auto near = std::lower_bound(corners.begin(), corners.end(), std::make_pair(half.first - 1e-3f, -1e9f));
        for (; near != corners.end() && near->first < half.first + 1e-3f; ++near)
            hanging += std::fabs(near->second - half.second) < 1e-3f;
    }
    for (size_t k = 0; k < edges.size();) {
        size_t e = k;
        int sum = 0;
        while (e < edges.size() && edges[e].first == edges[k].first)
            sum += edges[e++].second;
        bad_edges += e - k > 2 || (e - k == 2 && sum != 0);
        k = e;
    }
    EXPECT_EQ(off_picture, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(facing_down, 0);
    EXPECT_EQ(bad_edges, 0);
    EXPECT_EQ(hanging, 0);
    freeMesh3D(m);
}

// The scenes cull the monster's back faces, which only holds for a closed
// surface wound counter-clockwise from outside: every edge, its corners taken
// by position (the picture's seams split vertices), is run as often one way as
// the other, and the enclosed volume comes out positive.
TEST_F(GeneratedMeshes, MonsterIsClosedAndWoundOutward)
{
    Mesh3D *m = loadOBJ((first_dir + "/monster.obj").c_str());
    ASSERT_NE(m, nullptr);
    typedef std::vector<float> Corner;
    auto corner = [&](uint32_t v) {
        return Corner(m->vertices + 3 * v, m->vertices + 3 * v + 3);
    };
    std::map<std::pair<Corner, Corner>, int> runs;   // one way minus the other
    double volume = 0;
    for (int k = 0; k + 2 < m->indices_len; k += 3) {
        const uint32_t *t = m->indices + k;
        for (int e = 0; e < 3; e++) {
            Corner a = corner(t[e]), b = corner(t[(e + 1) % 3]);
            if (a < b) runs[{a, b}]++;
            else runs[{b, a}]--;
        }
        const float *p = m->vertices + 3 * t[0], *q = m->vertices + 3 * t[1], *r = m->vertices + 3 * t[2];
        volume += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) +
                   p[2] * (q[0] * r[1] - q[1] * r[0])) / 6;
    }
    int open_edges = 0;
    for (const auto &r : runs)
        open_edges += r.second != 0;
    EXPECT_EQ(open_edges, 0);
    EXPECT_GT(volume, 0.01);
    freeMesh3D(m);
}

// Decimating a closed unit sphere: it lands on the target, every edge still
// joins exactly two triangles running it in opposite directions, and the
// vertices stay near the sphere.
TEST(Decimate, SphereStaysClosedManifoldAndRound)
{
    struct Case {
        int subdivisions;
        size_t target;
        float max_off;   // from the unit sphere
    };
    const Case CASES[] = {{3, 600, 0.01f}, {4, 1200, 0.01f}, {4, 200, 0.05f}};
    for (const Case &c : CASES) {
        SCOPED_TRACE(testing::Message() << c.subdivisions << " subdivisions to " << c.target);
        MeshBuilder m = icosphere(c.subdivisions);
        mb_decimate(m, c.target);
        size_t t = mb_triangle_count(m);
        EXPECT_LE(t, c.target);
        EXPECT_GE(t + 2, c.target);
        std::map<std::pair<uint32_t, uint32_t>, int> edges;   // directed
        for (size_t k = 0; k < m.tri.size(); k += 3)
            for (int e = 0; e < 3; e++)
                edges[{m.tri[k + e], m.tri[k + (e + 1) % 3]}]++;
        int unpaired = 0;
        for (const auto &e : edges) {
            auto back = edges.find({e.first.second, e.first.first});
            unpaired += e.second != 1 || back == edges.end() || back->second != 1;
        }
        EXPECT_EQ(unpaired, 0);
        EXPECT_EQ(edges.size(), 3 * t);
        std::vector<bool> used(m.pos.size(), false);
        for (uint32_t i : m.tri)
            used[i] = true;
        float off = 0.0f;
        for (size_t v = 0; v < m.pos.size(); v++) {
            EXPECT_TRUE(used[v]) << "vertex " << v << " left unused";
            off = std::max(off, std::fabs(length(m.pos[v]) - 1.0f));
        }
        EXPECT_LE(off, c.max_off);
        EXPECT_EQ(m.pos.size(), t / 2 + 2);   // a closed sphere: V - E + F = 2
    }
}

}   // namespace
