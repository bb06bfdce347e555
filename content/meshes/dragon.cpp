// The dragon: a rearing flyer about 21 units from snout to tail, its wings
// raised 11 units above its belly, facing +z with its belly at the origin. Its body
// is elliptic sections swept along a Catmull-Rom spine (tail tapering to a
// point, bulging chest, thin neck), with a snout and jaw, horns, a row of
// spikes, four tucked legs and two bat wings: finger bones with a sagging,
// scalloped membrane, one copy a side so each face shows its own side.
// It is seen 20 to 40 units away, turning about y, its origin near the
// bottom of the frame, so it reaches well up above the origin.
//
// Both scenes show it nearly in profile, so its picture is its profile: every
// vertex takes its texture coordinates from its height and its place along
// z (dragon_profile_uv), one scale over body, head and wings, and the hide's
// painter bakes the light of each place on the profile into the picture.
#include "dragon.h"
#include "fmath.h"
#include "meshes.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

// ---- shape --------------------------------------------------------------------
static const float SLATE_V_PER_UNIT = 0.35f;   // tubes' own coordinates, replaced by the profile's
static const float WING_UV_SCALE = 0.16f;
static const float SCALE = 1.25f;

const DragonProfile DRAGON_PROFILE = {-13.2f, 9.2f, -3.8f, 11.4f};

void dragon_profile_uv(Vec3 p, float *s, float *t)
{
    const DragonProfile &d = DRAGON_PROFILE;
    *s = (p.z - d.z0) / (d.z1 - d.z0);
    *t = (p.y - d.y0) / (d.y1 - d.y0);
}

// The spine from the tail's tip to the back of the head, with the section's
// half-width and half-height at each point.
struct SpinePoint {
    Vec3 p;
    float rx, ry;
};
static const SpinePoint SPINE[] = {
    {{0.0f, -1.6f, -10.0f}, 0.0f, 0.0f},  {{0.0f, -1.2f, -8.5f}, 0.18f, 0.2f},
    {{0.0f, -0.5f, -6.5f}, 0.35f, 0.38f}, {{0.0f, -0.1f, -4.5f}, 0.6f, 0.6f},
    {{0.0f, 0.1f, -2.5f}, 0.95f, 0.95f},  {{0.0f, 0.3f, -0.5f}, 1.25f, 1.3f},
    {{0.0f, 1.0f, 1.4f}, 1.3f, 1.45f},    {{0.0f, 2.4f, 2.6f}, 0.9f, 1.0f},
    {{0.0f, 4.0f, 3.2f}, 0.6f, 0.62f},    {{0.0f, 5.5f, 3.6f}, 0.5f, 0.52f},
    {{0.0f, 6.4f, 4.3f}, 0.55f, 0.55f},
};
static const int SPINE_COUNT = sizeof SPINE / sizeof SPINE[0];

static void add_body(MeshBuilder &m)
{
    std::vector<Vec3> knots;
    for (const SpinePoint &s : SPINE)
        knots.push_back(s.p);
    const int per = 10;
    std::vector<Vec3> path = catmull_rom(knots, per);
    std::vector<float> rx, ry;
    for (size_t i = 0; i < path.size(); i++) {
        int span = std::min((int)i / per, SPINE_COUNT - 2);
        float t = (float)(i - span * per) / per;
        float s = t * t * (3.0f - 2.0f * t);
        rx.push_back(SPINE[span].rx + (SPINE[span + 1].rx - SPINE[span].rx) * s);
        ry.push_back(SPINE[span].ry + (SPINE[span + 1].ry - SPINE[span].ry) * s);
    }
    add_tube(m, path, rx, ry, v3(0, 1, 0), TubeStyle{20, 2.0f, SLATE_V_PER_UNIT, true});
}

static void add_head(MeshBuilder &m)
{
    Vec3 back = SPINE[SPINE_COUNT - 1].p;
    // Skull, snout and jaw as tapered sweeps forwards and a little down.
    std::vector<Vec3> snout = {back, back + v3(0.0f, 0.05f, 0.9f), back + v3(0.0f, -0.1f, 1.8f),
                               back + v3(0.0f, -0.25f, 2.5f)};
    std::vector<float> sx = {0.6f, 0.5f, 0.36f, 0.22f}, sy = {0.55f, 0.42f, 0.3f, 0.18f};
    add_tube(m, snout, sx, sy, v3(0, 1, 0), TubeStyle{16, 2.0f, SLATE_V_PER_UNIT, true});
    std::vector<Vec3> jaw = {back + v3(0.0f, -0.3f, 0.2f), back + v3(0.0f, -0.55f, 1.0f),
                             back + v3(0.0f, -0.6f, 2.0f)};
    std::vector<float> jx = {0.45f, 0.32f, 0.18f}, jy = {0.25f, 0.16f, 0.09f};
    add_tube(m, jaw, jx, jy, v3(0, 1, 0), TubeStyle{12, 2.0f, SLATE_V_PER_UNIT, true});
    for (float s : {-1.0f, 1.0f}) {
        std::vector<Vec3> horn = {back + v3(0.28f * s, 0.3f, -0.1f), back + v3(0.45f * s, 0.75f, -0.7f),
                                  back + v3(0.5f * s, 1.0f, -1.5f)};
        std::vector<float> hr = {0.16f, 0.09f, 0.0f};
        add_tube(m, horn, hr, hr, v3(0, 1, 0), TubeStyle{8, 1.0f, SLATE_V_PER_UNIT, false});
        add_ellipsoid(m, back + v3(0.36f * s, 0.22f, 0.75f), v3(0.12f, 0.1f, 0.14f), 10, 6);   // eyes
    }
}

// Spikes along the back: cones standing on the body's upper surface.
static void add_spikes(MeshBuilder &m)
{
    for (int i = 1; i < SPINE_COUNT - 1; i++) {
        Vec3 a = SPINE[i].p, b = SPINE[i + 1].p;
        for (int k = 0; k < 2; k++) {
            float t = k * 0.5f;
            Vec3 c = lerp(a, b, t);
            float ry = SPINE[i].ry + (SPINE[i + 1].ry - SPINE[i].ry) * t;
            Vec3 along = normalize(b - a), up = normalize(v3(0, 1, 0) - along * dot(v3(0, 1, 0), along));
            float h = 0.25f + 0.45f * ry;
            std::vector<Vec3> path = {c + up * (ry * 0.8f), c + up * (ry + h) - along * (h * 0.5f)};
            std::vector<float> r = {0.12f + 0.1f * ry, 0.0f};
            add_tube(m, path, r, r, along, TubeStyle{6, 1.0f, SLATE_V_PER_UNIT, false});
        }
    }
}

static void add_legs(MeshBuilder &m)
{
    for (float s : {-1.0f, 1.0f}) {
        std::vector<Vec3> hind = {v3(0.8f * s, -0.1f, -1.6f), v3(1.35f * s, -1.2f, -0.9f),
                                  v3(1.2f * s, -2.2f, -1.6f), v3(1.2f * s, -2.6f, -1.0f)};
        std::vector<float> hr = {0.6f, 0.45f, 0.25f, 0.18f};
        add_tube(m, hind, hr, hr, v3(0, 0, 1), TubeStyle{10, 1.0f, SLATE_V_PER_UNIT, true});
        std::vector<Vec3> fore = {v3(0.85f * s, 1.0f, 1.6f), v3(1.2f * s, 0.1f, 2.5f), v3(1.0f * s, -0.5f, 3.2f),
                                  v3(0.9f * s, -0.6f, 3.6f)};
        std::vector<float> fr = {0.4f, 0.28f, 0.18f, 0.12f};
        add_tube(m, fore, fr, fr, v3(0, 0, 1), TubeStyle{8, 1.0f, SLATE_V_PER_UNIT, true});
    }
}

// A wing on the side s (+1 left, -1 right): an arm to the wrist, four fingers
// and the membrane between them and back to the body.
static void add_wing(MeshBuilder &m, float s)
{
    // Raised and swept back, so that the membranes face the side: the scenes
    // show the dragon nearly in profile.
    Vec3 shoulder = {0.9f * s, 2.0f, 1.2f}, elbow = {2.8f * s, 5.6f, -0.2f}, wrist = {4.2f * s, 8.6f, -2.0f};
    Vec3 tips[4] = {{6.2f * s, 8.2f, -7.0f}, {5.6f * s, 4.8f, -7.6f}, {4.4f * s, 2.6f, -6.6f},
                    {2.6f * s, 1.6f, -4.8f}};
    // The membrane meets the back high on the flank, so the body shows below it.
    Vec3 root = {0.6f * s, 1.4f, -3.2f};
    std::vector<Vec3> arm = {shoulder, elbow, wrist};
    std::vector<float> ar = {0.35f, 0.22f, 0.16f};
    add_tube(m, arm, ar, ar, v3(0, 0, 1), TubeStyle{8, 1.0f, SLATE_V_PER_UNIT, false});
    for (const Vec3 &t : tips) {
        std::vector<Vec3> bone = {wrist, lerp(wrist, t, 0.5f), t};
        std::vector<float> br = {0.12f, 0.08f, 0.0f};
        add_tube(m, bone, br, br, v3(0, 0, 1), TubeStyle{5, 1.0f, SLATE_V_PER_UNIT, false});
    }
    // The membrane: panels between consecutive edges (arm, fingers, flank).
    // Each panel is a grid from the wrist outwards; it sags between its bones
    // and its trailing edge is scalloped towards the wrist.
    Vec3 edges[6] = {shoulder, tips[0], tips[1], tips[2], tips[3], root};
    Vec3 hub[6] = {elbow, wrist, wrist, wrist, wrist, elbow};
    const int rows = 10, cols = 8;
    // The picture lies flat in the membrane's own plane (the wing is raised
    // nearly upright, so a mapping in x and y would stretch it into streaks),
    // running back along the wing and up it.
    Vec3 plane = normalize(cross(wrist - shoulder, tips[2] - shoulder));
    Vec3 back = normalize(v3(0, 0, -1) - plane * dot(v3(0, 0, -1), plane));
    Vec3 up = cross(plane, back) * s;
    for (int panel = 0; panel < 5; panel++) {
        for (int side = 0; side < 2; side++) {   // upper and lower face
            uint32_t base = (uint32_t)m.pos.size();
            Vec3 a0 = hub[panel], a1 = edges[panel], b0 = hub[panel + 1], b1 = edges[panel + 1];
            Vec3 normal = normalize(cross(a1 - a0, b1 - b0)) * s;
            for (int i = 0; i <= rows; i++)
                for (int j = 0; j <= cols; j++) {
                    float t = (float)i / rows, u = (float)j / cols;
                    Vec3 along_a = lerp(a0, a1, t), along_b = lerp(b0, b1, t);
                    Vec3 p = lerp(along_a, along_b, u);
                    float scallop = std::sin(PI * u) * t * t * 0.36f;
                    p = lerp(p, lerp(a0, b0, u), scallop);
                    float sag = std::sin(PI * u) * std::sin(PI * 0.5f * t) * 0.35f;
                    p = p - normal * sag;
                    Vec3 n = side ? -normal : normal;
                    p = p + n * 0.02f;   // the two faces apart, so each wins on its side
                    mb_vertex(m, p, n, dot(p - shoulder, back) * WING_UV_SCALE, dot(p - shoulder, up) * WING_UV_SCALE);
                }
            mb_grid_facing(m, base, rows, cols);
        }
    }
}

MeshBuilder build_dragon()
{
    MeshBuilder m;
    add_body(m);
    add_head(m);
    add_spikes(m);
    add_legs(m);
    add_wing(m, 1.0f);
    add_wing(m, -1.0f);
    mb_scale(m, v3(SCALE, SCALE, SCALE));
    for (size_t i = 0; i < m.pos.size(); i++)
        dragon_profile_uv(m.pos[i], &m.uv[2 * i], &m.uv[2 * i + 1]);
    return m;
}

bool make_dragon(const std::string &path)
{
    return mb_write_obj(build_dragon(), path, "dragon: facing +z, belly at the origin, wings raised; picture its profile");
}
