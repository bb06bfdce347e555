// The tree and its crown, two meshes drawn with the same transform: a
// broadleaf about 9 units tall whose trunk flares at the ground (y = 0) and
// forks into recursive branches with radii by the pipe model, and a crown of
// noise-lumped leaf clusters at the twig ends, shaded as one soft volume.
#include "camera.h"
#include "decimate.h"
#include "fmath.h"
#include "meshes.h"
#include "noise.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// ---- shape --------------------------------------------------------------------
static const int DEPTH = 4;              // trunk, limbs, branches, twigs
static const uint32_t SEED = 0x7ee5u;
static const float BARK_V_PER_UNIT = 0.5f;
static const float LEAF_SCALE = 0.7f;    // leaf picture repeats per unit
static const size_t CLUSTER_TRIANGLES = 200;   // of a lumpy sphere's 320: the lumps show as well

struct Tip {
    Vec3 at;
    float size;
    int lumps;   // which lumps the cluster takes, its place in the growth
};

static Vec3 random_unit(Rng &r)
{
    float z = rng_range(r, -1.0f, 1.0f), a = rng_range(r, 0.0f, 2.0f * PI);
    float s = std::sqrt(1.0f - z * z);
    return v3(s * std::cos(a), z, s * std::sin(a));
}

// One branch from `from` along dir, bending gently upwards, then its children.
static void grow(MeshBuilder &wood, std::vector<Tip> &tips, Rng &rng, Vec3 from, Vec3 dir, float len, float r0,
                 int depth)
{
    const int steps = depth == 0 ? 8 : 5;
    std::vector<Vec3> path = {from};
    std::vector<float> radius = {depth == 0 ? r0 * 1.6f : r0};
    Vec3 p = from, d = normalize(dir);
    Vec3 wobble = random_unit(rng) * 0.12f;
    float r_end = r0 * 0.7f;
    for (int i = 1; i <= steps; i++) {
        float t = (float)i / steps;
        d = normalize(d + v3(0.0f, 0.05f, 0.0f) + wobble * (1.0f / steps));
        p = p + d * (len / steps);
        path.push_back(p);
        float r = r0 + (r_end - r0) * t;
        if (depth == 0)   // the root flare
            r += r0 * 0.6f * std::exp(-t * 14.0f);
        radius.push_back(r);
    }
    static const int sides_at[DEPTH] = {12, 8, 6, 4};
    add_tube(wood, path, radius, radius, v3(1, 0, 0), TubeStyle{sides_at[depth], 1.0f, BARK_V_PER_UNIT, false});
    if (depth + 1 == DEPTH) {
        tips.push_back({p, 0.75f + 0.5f * len, (int)tips.size()});
        return;
    }
    if (depth == 2)   // a cluster where the branch forks, to fill the crown
        tips.push_back({p, 0.9f + 0.3f * len, (int)tips.size()});
    int children = depth == 0 ? 4 : 3;
    // Pipe model with exponent 2: the children's cross-sections add up to the parent's.
    float r_child = r_end / std::sqrt((float)children) * 1.2f;
    Vec3 side = any_perpendicular(d);
    for (int c = 0; c < children; c++) {
        float around = 2.0f * PI * (c + rng_range(rng, -0.2f, 0.2f)) / children;
        Vec3 out = side * std::cos(around) + cross(d, side) * std::sin(around);
        float spread = depth == 0 ? 0.85f : 0.65f;
        Vec3 cd = normalize(d * std::cos(spread) + out * std::sin(spread) + v3(0.0f, 0.15f, 0.0f));
        // Start a little inside the parent's end so the joint closes.
        Vec3 start = p - d * (r_end * 0.5f);
        grow(wood, tips, rng, start, cd, len * rng_range(rng, 0.62f, 0.75f), r_child, depth + 1);
    }
}

// The three places the forest scene puts the tree (the camera table's). The
// crown and the trunk are seen from nowhere else. The crown's clusters hide
// what lies behind them with no margin, so a scene's view must match one of
// these to the rounding of the matrices: a thousandth of a unit, hundreds of
// times that rounding and about a tenth of a pixel 9 units away.
MeshViews tree_views()
{
    MeshViews views;
    for (const Placement &at : FOREST_TREES) {
        Camera c = camera_start(60);
        camera_place(c, at);
        views.cameras.push_back(c);
    }
    // The tree stands on y = 0, about 9 tall, its crown some 10 across.
    views.lo = v3(-8.0f, -1.0f, -8.0f);
    views.hi = v3(8.0f, 13.0f, 8.0f);
    views.tolerance = 0.001f;
    return views;
}

static const std::vector<Camera> VIEWS = tree_views().cameras;

// Whether the triangle can reach the screen: not wholly beyond one side of the
// view's frustum (a small margin for the sides).
static bool in_view(const Camera &v, const Vec3 corner[3])
{
    Vec3 e[3] = {camera_to_eye(v, corner[0]), camera_to_eye(v, corner[1]), camera_to_eye(v, corner[2])};
    return triangle_in_frustum(e, v.tan_y, CAMERA_ASPECT, CAMERA_NEAR, 1.05f);
}

// A leaf cluster as something that hides what lies behind it: its triangles
// in the unculled crown, and two spheres, one inside its surface everywhere
// (a way through it is surely blocked) and one round it (a way that misses it
// is surely clear). The lumps never take the surface below MIN_LUMP of the
// cluster's size, nor above 2 - MIN_LUMP.
static const float MIN_LUMP = 1.0f - 0.28f;

struct Cluster {
    Vec3 centre;
    float inner, outer;
    size_t first, count;   // its triangles
};

static float segment_distance(Vec3 from, Vec3 to, Vec3 c)
{
    Vec3 d = to - from;
    float t = std::min(std::max(dot(c - from, d) / dot(d, d), 0.0f), 1.0f);
    return length(from + d * t - c);
}

// Whether p is seen from eye past the crown's clusters. Every cluster surface,
// buried or not, lies inside the crown, so a way that meets any of them has
// passed the crown's outline first.
static bool clear_way(Vec3 eye, Vec3 p, const MeshBuilder &crown, const std::vector<Cluster> &clusters, size_t self)
{
    for (const Cluster &c : clusters) {
        float gap = segment_distance(eye, p, c.centre);
        if (gap < c.inner)
            return false;
        if (gap > c.outer)
            continue;
        for (size_t t = c.first; t < c.first + c.count; t++) {
            const uint32_t *k = &crown.tri[3 * t];
            if (t != self && segment_crosses(eye, p, crown.pos[k[0]], crown.pos[k[1]], crown.pos[k[2]]))
                return false;
        }
    }
    return true;
}

static const int SAMPLES = 5;   // points along each edge of a triangle's grid

// Where a mesh is open its inside shows, faces turned away and all: where
// the near plane cuts it, and at the trunk's open foot, into which the second
// view looks up from below.
static const float FOOT_OPEN_TO = 1.0f;

static bool inside_shows(const Camera &v, const Vec3 corner[3], bool is_crown)
{
    for (int k = 0; k < 3; k++)
        if (camera_to_eye(v, corner[k]).z > -CAMERA_NEAR - 0.5f || (!is_crown && corner[k].y < FOOT_OPEN_TO))
            return true;
    return false;
}

// Keeps the triangles of m that some view sees: in its frustum, facing its
// eye (or open to it), and with a clear way from the eye to one of a grid of
// points across the triangle. `facing` gives each triangle's outward normal.
// A crown triangle is left out of its own ways, so as not to hide itself.
static MeshBuilder seen_only(const MeshBuilder &m, const std::vector<Vec3> &facing, const MeshBuilder &crown,
                             const std::vector<Cluster> &clusters, bool is_crown)
{
    std::vector<bool> keep(m.tri.size() / 3, false);
    for (size_t t = 0; t < keep.size(); t++) {
        Vec3 c[3] = {m.pos[m.tri[3 * t]], m.pos[m.tri[3 * t + 1]], m.pos[m.tri[3 * t + 2]]};
        Vec3 middle = (c[0] + c[1] + c[2]) * (1.0f / 3.0f);
        for (const Camera &v : VIEWS) {
            Vec3 eye = camera_eye(v);
            if (keep[t] || !in_view(v, c) || (dot(facing[t], eye - middle) <= 0.0f && !inside_shows(v, c, is_crown)))
                continue;
            for (int i = 0; i < SAMPLES && !keep[t]; i++)
                for (int j = 0; i + j < SAMPLES && !keep[t]; j++) {
                    // Pulled a little towards the middle, off the shared edges.
                    float a = (float)i / (SAMPLES - 1), b = (float)j / (SAMPLES - 1);
                    Vec3 p = c[0] * (1.0f - a - b) + c[1] * a + c[2] * b;
                    p = p * 0.9f + middle * 0.1f;
                    keep[t] = clear_way(eye, p, crown, clusters, is_crown ? t : SIZE_MAX);
                }
        }
    }
    return mb_keep_triangles(m, keep);
}

static std::vector<Vec3> face_normals(const MeshBuilder &m, bool by_vertex_normals)
{
    std::vector<Vec3> out;
    for (size_t t = 0; t < m.tri.size() / 3; t++) {
        const uint32_t *k = &m.tri[3 * t];
        Vec3 n = cross(m.pos[k[1]] - m.pos[k[0]], m.pos[k[2]] - m.pos[k[0]]);
        if (by_vertex_normals && dot(n, m.nrm[k[0]] + m.nrm[k[1]] + m.nrm[k[2]]) < 0.0f)
            n = -n;
        out.push_back(n);
    }
    return out;
}

// The clusters nearest the forest's eyes first: the depth test then turns
// away most of the hidden ones before they are shaded and blended.
static std::vector<Tip> nearest_first(std::vector<Tip> tips)
{
    Vec3 eye = {0, 0, 0};
    for (const Camera &v : VIEWS)
        eye = eye + camera_eye(v) * (1.0f / 3.0f);
    std::stable_sort(tips.begin(), tips.end(),
                     [&](const Tip &a, const Tip &b) { return length(a.at - eye) < length(b.at - eye); });
    return tips;
}

// Leaf clusters: lumpy spheres round the twig ends, decimated whole, and each
// cluster's place in them.
static MeshBuilder clusters_from(const std::vector<Tip> &tips, std::vector<Cluster> &clusters)
{
    MeshBuilder ball = icosphere(2), crown;
    Vec3 centre = {0, 0, 0};
    for (const Tip &t : tips)
        centre = centre + t.at;
    centre = centre * (1.0f / tips.size());
    for (size_t i = 0; i < tips.size(); i++) {
        MeshBuilder b = ball;
        Vec3 c = tips[i].at + v3(0.0f, 0.3f, 0.0f);
        for (size_t v = 0; v < b.pos.size(); v++) {
            Vec3 d = b.pos[v];
            float lump = 1.0f + 0.28f * noise3(d.x * 2.2f + tips[i].lumps * 7.1f, d.y * 2.2f, d.z * 2.2f, SEED + 9u);
            b.pos[v] = c + d * (tips[i].size * lump);
        }
        mb_decimate(b, CLUSTER_TRIANGLES);
        mb_smooth_normals(b);
        for (size_t v = 0; v < b.pos.size(); v++)
            b.nrm[v] = normalize(b.nrm[v] * 0.4f + normalize(b.pos[v] - centre) * 0.6f);
        float size = tips[i].size;
        clusters.push_back({c, size * MIN_LUMP * 0.97f, size * (2.0f - MIN_LUMP) * 1.03f, crown.tri.size() / 3,
                            b.tri.size() / 3});
        mb_append(crown, b);
    }
    return crown;
}

bool make_tree(const std::string &tree_path, const std::string &crown_path)
{
    Rng rng = rng_make(SEED);
    MeshBuilder wood;
    std::vector<Tip> tips;
    grow(wood, tips, rng, v3(0.0f, -0.3f, 0.0f), v3(0.05f, 1.0f, 0.02f), 3.4f, 0.42f, 0);
    std::vector<Cluster> clusters;
    MeshBuilder crown = clusters_from(nearest_first(tips), clusters);
    // The clusters keep the sphere's outward winding; their normals lean
    // towards the crown's middle and cannot say which way a face looks.
    MeshBuilder seen_crown = seen_only(crown, face_normals(crown, false), crown, clusters, true);
    MeshBuilder seen_wood = seen_only(wood, face_normals(wood, true), crown, clusters, false);
    return mb_write_obj(seen_wood, tree_path, "tree: trunk and branches, standing on y = 0") &&
           mb_write_obj(box_projected(seen_crown, LEAF_SCALE), crown_path,
                        "crown: the tree's leaf clusters, in the tree's coordinates");
}
