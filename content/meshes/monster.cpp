// The monster: a squat, long-armed creature about a unit tall, built as a
// smooth union of tapered capsules and ellipsoids, polygonised by surface
// nets on a fine grid and decimated by quadric edge collapse to 4050
// triangles, fewest where the skin is flat, within the demo's 5504 vertices.
// Its normals are taken again from the field at the decimated positions, so
// it shades like the fine surface. Feet at y = -0.5, horns at about 0.55; it
// faces along (1, 0, -1), the way the scenes walk it. One movement weight per
// vertex: 0 at the feet, rising through the body, 1 at the hands, the head
// and the tail's tip.
#include "decimate.h"
#include "fmath.h"
#include "meshes.h"
#include "noise.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// ---- shape --------------------------------------------------------------------
static const size_t MAX_VERTICES = 5504;
static const size_t TRIANGLES = 4050;   // each triangle costs the software rasterizer, shown or not
static const float CELL = 0.01f;        // fine enough for the claws and horn tips
static const float NORMAL_STEP = 0.006f;   // the gradient's step, about as before the decimation
static const float FACING = 0.75f * PI;   // turns the model's +z to (1, 0, -1)
static const float FEET_Y = -0.5f, TOP_Y = 0.56f;
static const uint32_t SEED = 0x3057e2u;

// The parts, in the model's own frame (facing +z, x to its left).
enum Part { LEG, BODY, ARM, HEAD, HORN, TAIL, SPIKE, PART_COUNT };
// How much each part sways: at the start and at the end of its length.
static const float SWAY[PART_COUNT][2] = {
    {0.0f, 0.05f},   // legs: planted at the ankle
    {0.05f, 0.3f},   // body: from the hips to the shoulders
    {0.3f, 1.0f},    // arms: shoulder to hand
    {0.6f, 0.85f},   // head: chin to crown
    {0.85f, 1.0f},   // horns
    {0.2f, 1.0f},    // tail: root to tip
    {0.15f, 0.3f},   // spikes down the back, with the body
};

struct Capsule {
    Part part;
    Vec3 a, b;
    float ra, rb;
};

static std::vector<Capsule> limbs()
{
    std::vector<Capsule> c;
    for (float s : {-1.0f, 1.0f}) {
        c.push_back({LEG, v3(0.15f * s, -0.43f, 0.03f), v3(0.14f * s, -0.12f, -0.01f), 0.075f, 0.1f});
        c.push_back({ARM, v3(0.23f * s, 0.2f, 0.02f), v3(0.38f * s, 0.0f, 0.08f), 0.078f, 0.062f});
        c.push_back({ARM, v3(0.38f * s, 0.0f, 0.08f), v3(0.40f * s, -0.21f, 0.16f), 0.062f, 0.055f});
        c.push_back({HORN, v3(0.09f * s, 0.43f, 0.05f), v3(0.2f * s, 0.55f, -0.04f), 0.038f, 0.008f});
        for (int k = -1; k <= 1; k++)   // claws
            c.push_back({ARM, v3((0.40f + 0.025f * k) * s, -0.23f, 0.17f + 0.02f * k * k),
                         v3((0.41f + 0.045f * k) * s, -0.32f, 0.23f), 0.03f, 0.01f});
        c.push_back({HEAD, v3(0.05f * s, 0.23f, 0.28f), v3(0.05f * s, 0.175f, 0.295f), 0.024f, 0.007f});   // fangs
    }
    for (int k = 0; k < 4; k++) {   // spikes down the back, below the head
        float y = 0.24f - 0.1f * k, z = -0.15f - 0.06f * std::sin(0.6f * k + 0.4f);
        c.push_back({SPIKE, v3(0.0f, y, z), v3(0.0f, y + 0.05f, z - 0.13f), 0.04f, 0.005f});
    }
    c.push_back({TAIL, v3(0.0f, -0.22f, -0.16f), v3(0.0f, -0.36f, -0.38f), 0.09f, 0.06f});
    c.push_back({TAIL, v3(0.0f, -0.36f, -0.38f), v3(0.0f, -0.36f, -0.56f), 0.06f, 0.04f});
    c.push_back({TAIL, v3(0.0f, -0.36f, -0.56f), v3(0.0f, -0.25f, -0.66f), 0.04f, 0.012f});
    return c;
}
static const std::vector<Capsule> LIMBS = limbs();

// Distance to each part; parts are blended in the field below.
static void part_distances(Vec3 p, float d[PART_COUNT], float t[PART_COUNT])
{
    for (int i = 0; i < PART_COUNT; i++) {
        d[i] = 1e9f;
        t[i] = 0.0f;
    }
    Vec3 q = {std::fabs(p.x), p.y, p.z};   // left and right alike
    float foot = sd_ellipsoid(q, v3(0.17f, -0.45f, 0.08f), v3(0.1f, 0.055f, 0.15f));
    d[LEG] = foot;
    t[LEG] = 0.0f;
    d[BODY] = smin(sd_ellipsoid(p, v3(0.0f, -0.05f, 0.02f), v3(0.27f, 0.27f, 0.24f)),
                   sd_ellipsoid(p, v3(0.0f, 0.16f, 0.03f), v3(0.26f, 0.15f, 0.2f)), 0.08f);
    t[BODY] = std::min(std::max((p.y + 0.3f) / 0.55f, 0.0f), 1.0f);
    float head = smin(sd_ellipsoid(p, v3(0.0f, 0.33f, 0.1f), v3(0.17f, 0.13f, 0.16f)),
                      sd_ellipsoid(p, v3(0.0f, 0.27f, 0.21f), v3(0.13f, 0.08f, 0.1f)), 0.05f);
    head = std::min(head, sd_ellipsoid(q, v3(0.07f, 0.37f, 0.22f), v3(0.04f, 0.04f, 0.035f)));   // eye bulges
    d[HEAD] = head;
    t[HEAD] = std::min(std::max((p.y - 0.22f) / 0.25f, 0.0f), 1.0f);
    float tail_len = 0.0f;
    for (const Capsule &c : LIMBS) {
        Vec3 a = c.a, b = c.b;
        float dist = sd_round_cone(p, a, b, c.ra, c.rb);
        Vec3 ba = b - a;
        float h = std::min(std::max(dot(p - a, ba) / dot(ba, ba), 0.0f), 1.0f);
        float along = h;
        if (c.part == ARM)
            along = c.a.y > 0.1f ? 0.5f * h : 0.5f + 0.5f * h;   // upper arm, then forearm
        if (c.part == TAIL) {
            along = (tail_len + h * length(ba)) / 0.62f;
            tail_len += length(ba);
        }
        if (dist < d[c.part]) {
            if (c.part == LEG)
                d[LEG] = smin(d[LEG], dist, 0.06f);
            else
                d[c.part] = dist;
            t[c.part] = along;
        }
    }
}

static float monster_sdf(Vec3 p, const void *)
{
    float d[PART_COUNT], t[PART_COUNT];
    part_distances(p, d, t);
    float s = smin(d[BODY], d[LEG], 0.07f);
    s = smin(s, d[ARM], 0.06f);
    s = smin(s, d[HEAD], 0.07f);
    s = smin(s, d[HORN], 0.02f);
    s = smin(s, d[TAIL], 0.06f);
    s = smin(s, d[SPIKE], 0.03f);
    // Faint lumps so the skin is not glassy.
    return s + 0.006f * noise3(p.x * 18.0f, p.y * 18.0f, p.z * 18.0f, SEED);
}

// The sway of a point: the parts' weights blended by nearness.
static float sway_weight(Vec3 p)
{
    float d[PART_COUNT], t[PART_COUNT];
    part_distances(p, d, t);
    float sum = 0.0f, wsum = 0.0f;
    for (int i = 0; i < PART_COUNT; i++) {
        float near = std::exp(-std::max(d[i], 0.0f) / 0.025f);
        sum += near * (SWAY[i][0] + (SWAY[i][1] - SWAY[i][0]) * t[i]);
        wsum += near;
    }
    float w = wsum > 0.0f ? sum / wsum : 0.0f;
    // Whatever stands on the ground stays there.
    return w * std::min(std::max((p.y - FEET_Y) / 0.12f, 0.0f), 1.0f);
}

// Cylindrical coordinates round the spine: u = 0.5 on the face, the seam at
// the back; v = 0 at the soles, 1 at the horn tips.
static void cylinder_uv(const Vec3 p[3], const Vec3 *, float uv[3][2], void *)
{
    for (int k = 0; k < 3; k++) {
        uv[k][0] = 0.5f + std::atan2(p[k].x, p[k].z) / (2.0f * PI);
        uv[k][1] = (p[k].y - FEET_Y) / (TOP_Y - FEET_Y);
    }
    // A triangle across the seam takes the near side's side of it.
    float lo = std::min(uv[0][0], std::min(uv[1][0], uv[2][0])), hi = std::max(uv[0][0], std::max(uv[1][0], uv[2][0]));
    if (hi - lo > 0.5f)
        for (int k = 0; k < 3; k++)
            if (uv[k][0] < 0.5f)
                uv[k][0] += 1.0f;
}

static MeshBuilder polygonise()
{
    MeshBuilder m = surface_nets(monster_sdf, nullptr, v3(-0.5f, -0.56f, -0.75f), v3(0.5f, 0.62f, 0.4f), CELL);
    mb_decimate(m, TRIANGLES);
    // The collapses moved the vertices and averaged their normals: the
    // field gives the true ones, lumps and all.
    for (size_t i = 0; i < m.pos.size(); i++)
        m.nrm[i] = sdf_normal(monster_sdf, nullptr, m.pos[i], NORMAL_STEP);
    return mb_reassign_uv(m, cylinder_uv, nullptr);
}

bool make_monster(const std::string &obj_path, const std::string &weights_path)
{
    MeshBuilder m = polygonise();
    if (mb_vertex_count(m) > MAX_VERTICES) {
        printf("monster: %zu vertices, more than the demo's %zu (monster.cpp)\n", mb_vertex_count(m), MAX_VERTICES);
        return false;
    }
    std::string weights;
    char line[32];
    for (Vec3 p : m.pos) {
        snprintf(line, sizeof line, "%.4f\n", (double)sway_weight(p));
        weights += line;
    }
    mb_rotate_y(m, FACING);
    if (!mb_write_obj(m, obj_path, "monster: about a unit tall, feet at y = -0.5, facing (1, 0, -1)"))
        return false;
    FILE *f = fopen(weights_path.c_str(), "wb");
    if (!f || fwrite(weights.data(), 1, weights.size(), f) != weights.size()) {
        printf("monster: cannot write %s\n", weights_path.c_str());
        if (f)
            fclose(f);
        return false;
    }
    if (fclose(f) != 0) {
        printf("monster: cannot write %s\n", weights_path.c_str());
        return false;
    }
    return true;
}
