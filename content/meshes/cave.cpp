// The cave: a weathered rock mound with a blind tunnel opening towards +z,
// standing on a rocky floor that rises into low ridges at the sides and the
// back. The scene stands it 9 units ahead, 1 unit down: the tunnel's floor
// (y = 0.5 here) is where the monster's feet walk, and the tunnel is wide and
// tall enough for it (about 2.4 by 2 units), centred on x = 0.5.
#include "meshes.h"
#include "noise.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

// ---- shape --------------------------------------------------------------------
static const float FLOOR_Y = 0.5f;
static const float PATH_X = 0.5f;               // the monster walks along x = 0.5
static const float TUNNEL_Y = 1.3f, TUNNEL_RX = 1.2f, TUNNEL_RY = 1.0f;
static const float TUNNEL_END_Z = -4.3f;        // blind: the rock closes behind it
static const float GRANITE_SCALE = 0.35f;       // picture repeats per unit
static const float FLOOR_SCALE = 0.7f;          // and on the ground
static const uint32_t SEED = 0xca7e01u;

static float rock_sdf(Vec3 p, const void *)
{
    float mound = sd_ellipsoid(p, v3(0.5f, 0.2f, -3.3f), v3(4.6f, 4.2f, 3.9f));
    mound = smin(mound, sd_ellipsoid(p, v3(-2.6f, 0.0f, -2.6f), v3(2.4f, 2.5f, 2.6f)), 0.8f);
    mound = smin(mound, sd_ellipsoid(p, v3(3.6f, 0.0f, -2.2f), v3(2.2f, 2.0f, 2.4f)), 0.8f);
    // Weathering: ridged crests plus strata along y.
    float rough = ridged3(p.x * 0.45f, p.y * 0.45f, p.z * 0.45f, 4, SEED);
    float strata = std::sin(p.y * 5.0f + 1.5f * noise3(p.x * 0.4f, p.y * 0.4f, p.z * 0.4f, SEED + 1u));
    mound -= 0.55f * rough + 0.05f * strata;
    // The tunnel: an elliptic bore along z with a rounded blind end.
    float dz = std::max(TUNNEL_END_Z - p.z, 0.0f);
    Vec3 q = {(p.x - PATH_X) / TUNNEL_RX, (p.y - TUNNEL_Y) / TUNNEL_RY, dz / TUNNEL_RX};
    float tunnel = (length(q) - 1.0f) * TUNNEL_RY + 0.08f * noise3(p.x, p.y, p.z, SEED + 2u);
    float d = smax(mound, -tunnel, 0.25f);
    // Cut flat below the floor, which hides the cut.
    return std::max(d, FLOOR_Y - 0.3f - p.y);
}

// The floor: bumpy rock, smooth where the monster walks, rising into ridges
// at the sides and the back so that its edges meet the background as hills.
static float floor_y(float x, float z)
{
    float path = std::exp(-std::pow((x - PATH_X) / 1.6f, 2.0f));
    float bumps = 0.18f * fbm2(x * 0.5f, z * 0.5f, 4, SEED + 3u) * (1.0f - 0.8f * path);
    float side = std::fabs(x - PATH_X);
    float ridge = 3.5f * smoothstepf(7.0f, 15.0f, side) * (0.7f + 0.3f * fbm2(z * 0.15f, x * 0.1f, 3, SEED + 4u));
    float back = 2.5f * smoothstepf(-10.0f, -20.0f, z);
    // Scree banked against the rock, so that the mound sits in the ground
    // instead of standing on it along one straight line; none on the path.
    float outside = (std::sqrt(std::pow((x - PATH_X) / 4.9f, 2.0f) + std::pow((z + 3.3f) / 4.2f, 2.0f)) - 1.0f) * 4.4f;
    float scree = 0.75f * (1.0f - smoothstepf(-0.3f, 2.2f, outside)) * (1.0f - path) *
                  (0.75f + 0.25f * fbm2(x * 0.9f, z * 0.9f, 3, SEED + 5u));
    // Past where the monster stops (z = 7) the floor falls away, so that its
    // front edge passes below the bottom of the view before the near plane
    // cuts it: the floor reaches the bottom of the frame.
    float front = 0.9f * smoothstepf(7.4f, 8.6f, z);
    // The path comes up to just over the monster's soles (FLOOR_Y), so that its
    // feet stand in the gravel instead of hovering over it.
    float walk = 0.07f * std::exp(-std::pow((x - PATH_X) / 0.9f, 2.0f));
    return FLOOR_Y - 0.05f + walk + bumps + ridge + back + scree - front;
}

static void add_floor(MeshBuilder &m)
{
    const float x0 = -19.0f, x1 = 20.0f, z0 = -24.0f, z1 = 9.6f, step = 0.6f;
    int nx = (int)((x1 - x0) / step) + 1, nz = (int)((z1 - z0) / step) + 1;
    uint32_t base = (uint32_t)m.pos.size();
    float e = 0.1f;
    for (int j = 0; j < nz; j++)
        for (int i = 0; i < nx; i++) {
            float x = x0 + i * step, z = z0 + j * step;
            Vec3 n = {floor_y(x - e, z) - floor_y(x + e, z), 2.0f * e, floor_y(x, z - e) - floor_y(x, z + e)};
            mb_vertex(m, v3(x, floor_y(x, z), z), n, 0.0f, 0.0f);
        }
    for (int j = 0; j + 1 < nz; j++)
        for (int i = 0; i + 1 < nx; i++) {
            uint32_t a = base + j * nx + i, b = a + 1, c = a + nx + 1, d = a + nx;
            mb_triangle_facing(m, a, d, c);
            mb_triangle_facing(m, a, c, b);
        }
}

// The one place the cave is seen from: its scene stands it at (-0.8, -1, -9)
// from the eye and never moves it or the eye.
static const Vec3 EYE = {0.8f, 1.0f, 9.0f};

// The rock is closed (its flat underside hides below the floor), so from the
// one fixed eye every face turned away from it lies behind a face turned
// towards it: dropping those halves the rock without changing a pixel. The
// margin keeps the faces at the outline, whose smooth normals still matter.
static MeshBuilder facing_the_eye(const MeshBuilder &rock)
{
    std::vector<bool> keep(rock.tri.size() / 3);
    for (size_t t = 0; t < keep.size(); t++) {
        const uint32_t *c = &rock.tri[3 * t];
        Vec3 a = rock.pos[c[0]], b = rock.pos[c[1]], d = rock.pos[c[2]];
        Vec3 face = normalize(cross(b - a, d - a));
        if (dot(face, rock.nrm[c[0]] + rock.nrm[c[1]] + rock.nrm[c[2]]) < 0.0f)
            face = -face;
        Vec3 centre = (a + b + d) * (1.0f / 3.0f);
        keep[t] = dot(face, normalize(EYE - centre)) > -0.15f;
    }
    return mb_keep_triangles(rock, keep);
}

bool make_cave(const std::string &path)
{
    MeshBuilder rock = facing_the_eye(
        surface_nets(rock_sdf, nullptr, v3(-6.0f, FLOOR_Y - 0.5f, -8.2f), v3(7.5f, 5.6f, 1.8f), 0.16f));
    MeshBuilder ground;
    add_floor(ground);
    MeshBuilder m = box_projected(rock, GRANITE_SCALE);
    // The ground's grain finer than the rock's, so that it reads as gravel
    // where it passes close under the viewer.
    mb_append(m, box_projected(ground, FLOOR_SCALE));
    return mb_write_obj(m, path, "cave: rock mound with a blind tunnel along +z, on its floor at y = 0.5");
}
