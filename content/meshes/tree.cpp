// The tree and its crown, two meshes drawn with the same transform: a
// broadleaf about 9 units tall whose trunk flares at the ground (y = 0) and
// forks into recursive branches with radii by the pipe model, and a crown of
// noise-lumped leaf clusters at the twig ends, shaded as one soft volume.
#include "meshes.h"
#include "noise.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

// ---- shape --------------------------------------------------------------------
static const float PI = 3.14159265358979f;
static const int DEPTH = 4;              // trunk, limbs, branches, twigs
static const uint32_t SEED = 0x7ee5u;
static const float BARK_V_PER_UNIT = 0.5f;
static const float LEAF_SCALE = 0.7f;    // leaf picture repeats per unit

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

// The clusters overlap deeply: a triangle with all three corners inside
// another cluster's solid can never be seen, and dropping those halves the
// crown (and what it costs to draw three times a frame) without changing a
// pixel. The lumps never take a cluster's surface below MIN_LUMP of its size.
static const float MIN_LUMP = 1.0f - 0.28f;

static MeshBuilder without_buried(const MeshBuilder &crown, const std::vector<Tip> &tips)
{
    // The inner sphere of a cluster is convex: a triangle whose corners all
    // lie in the same one lies in it whole.
    size_t per_ball = crown.pos.size() / tips.size();
    std::vector<bool> keep(crown.tri.size() / 3, true);
    for (size_t t = 0; t < keep.size(); t++) {
        const uint32_t *c = &crown.tri[3 * t];
        for (size_t j = 0; j < tips.size() && keep[t]; j++) {
            if (j == c[0] / per_ball)
                continue;
            Vec3 centre = tips[j].at + v3(0.0f, 0.3f, 0.0f);
            float inner = tips[j].size * MIN_LUMP * 0.97f;
            bool inside = true;
            for (int k = 0; k < 3; k++)
                inside = inside && length(crown.pos[c[k]] - centre) < inner;
            keep[t] = !inside;
        }
    }
    return mb_keep_triangles(crown, keep);
}

// Where the forest scene's eye lies in the coordinates of each of its three
// trees (their translations and turns undone); the crown is seen from nowhere
// else.
static Vec3 rotate_about(Vec3 p, Vec3 axis, float degrees)
{
    Vec3 k = normalize(axis);
    float a = degrees * PI / 180.0f, c = std::cos(a), s = std::sin(a);
    return p * c + cross(k, p) * s + k * (dot(k, p) * (1.0f - c));
}

static std::vector<Vec3> forest_eyes()
{
    return {
        rotate_about(v3(4.8f, 6.2f, 6.5f), v3(1, 0, 0), 53.0f),
        rotate_about(rotate_about(v3(-4.7f, 3.7f, 6.5f), v3(1, 0, 0), 62.0f), v3(0, 1, 0), -36.0f),
        rotate_about(v3(-1.2f, 10.0f, 12.6f), v3(1, 0.6f, 0), 67.0f),
    };
}

// What is left of the clusters is still the closed outline of their union, so
// a face turned away from every eye lies behind one turned towards it: those
// go too. The margin keeps the faces at the outline.
static MeshBuilder facing_an_eye(const MeshBuilder &crown)
{
    std::vector<Vec3> eyes = forest_eyes();
    std::vector<bool> keep(crown.tri.size() / 3);
    for (size_t t = 0; t < keep.size(); t++) {
        const uint32_t *c = &crown.tri[3 * t];
        Vec3 a = crown.pos[c[0]], b = crown.pos[c[1]], d = crown.pos[c[2]];
        // The clusters keep the sphere's outward winding; their normals lean
        // towards the crown's middle and cannot say which way a face looks.
        Vec3 face = normalize(cross(b - a, d - a));
        Vec3 centre = (a + b + d) * (1.0f / 3.0f);
        for (Vec3 eye : eyes)
            keep[t] = keep[t] || dot(face, normalize(eye - centre)) > -0.15f;
    }
    return mb_keep_triangles(crown, keep);
}

// Whether the way from eye to p passes through the sphere (c, r). The points
// so hidden behind one sphere form a convex set, so a triangle whose corners
// all lie in it lies in it whole.
static bool behind(Vec3 eye, Vec3 p, Vec3 c, float r)
{
    Vec3 d = p - eye;
    float t = std::min(std::max(dot(c - eye, d) / dot(d, d), 0.0f), 1.0f);
    return length(eye + d * t - c) < r;
}

// A face behind another cluster's inner sphere from every one of the three
// views is hidden in each: drop it too.
static MeshBuilder unseen_dropped(const MeshBuilder &crown, const std::vector<Tip> &tips)
{
    std::vector<Vec3> eyes = forest_eyes();
    std::vector<bool> keep(crown.tri.size() / 3);
    for (size_t t = 0; t < keep.size(); t++) {
        const uint32_t *c = &crown.tri[3 * t];
        for (Vec3 eye : eyes) {
            bool hidden = false;
            for (size_t j = 0; j < tips.size() && !hidden; j++) {
                Vec3 centre = tips[j].at + v3(0.0f, 0.3f, 0.0f);
                float inner = tips[j].size * MIN_LUMP * 0.97f;
                hidden = behind(eye, crown.pos[c[0]], centre, inner) && behind(eye, crown.pos[c[1]], centre, inner) &&
                         behind(eye, crown.pos[c[2]], centre, inner);
            }
            if (!hidden) {
                keep[t] = true;
                break;
            }
        }
    }
    return mb_keep_triangles(crown, keep);
}

// The clusters nearest the forest's eyes first: the depth test then turns
// away most of the hidden ones before they are shaded and blended.
static std::vector<Tip> nearest_first(std::vector<Tip> tips)
{
    Vec3 eye = {0, 0, 0};
    for (Vec3 e : forest_eyes())
        eye = eye + e * (1.0f / 3.0f);
    std::stable_sort(tips.begin(), tips.end(),
                     [&](const Tip &a, const Tip &b) { return length(a.at - eye) < length(b.at - eye); });
    return tips;
}

// Leaf clusters: lumpy spheres round the twig ends.
static MeshBuilder crown_from(const std::vector<Tip> &tips)
{
    MeshBuilder ball = icosphere(2), crown;
    Vec3 centre = {0, 0, 0};
    for (const Tip &t : tips)
        centre = centre + t.at;
    centre = centre * (1.0f / tips.size());
    for (size_t i = 0; i < tips.size(); i++) {
        MeshBuilder b = ball;
        Vec3 c = tips[i].at + v3(0.0f, 0.3f, 0.0f);   // as in without_buried
        for (size_t v = 0; v < b.pos.size(); v++) {
            Vec3 d = b.pos[v];
            float lump = 1.0f + 0.28f * noise3(d.x * 2.2f + tips[i].lumps * 7.1f, d.y * 2.2f, d.z * 2.2f, SEED + 9u);
            b.pos[v] = c + d * (tips[i].size * lump);
        }
        mb_smooth_normals(b);
        for (size_t v = 0; v < b.pos.size(); v++)
            b.nrm[v] = normalize(b.nrm[v] * 0.4f + normalize(b.pos[v] - centre) * 0.6f);
        mb_append(crown, b);
    }
    return box_projected(unseen_dropped(facing_an_eye(without_buried(crown, tips)), tips), LEAF_SCALE);
}

bool make_tree(const std::string &tree_path, const std::string &crown_path)
{
    Rng rng = rng_make(SEED);
    MeshBuilder wood;
    std::vector<Tip> tips;
    grow(wood, tips, rng, v3(0.0f, -0.3f, 0.0f), v3(0.05f, 1.0f, 0.02f), 3.4f, 0.42f, 0);
    return mb_write_obj(wood, tree_path, "tree: trunk and branches, standing on y = 0") &&
           mb_write_obj(crown_from(nearest_first(tips)), crown_path,
                        "crown: the tree's leaf clusters, in the tree's coordinates");
}
