// The cave: a weathered rock mound with a blind tunnel opening towards +z,
// standing on a rocky floor that rises into low ridges at the sides and the
// back. The scene stands it 9 units ahead, 1 unit down: the tunnel's floor
// (y = 0.5 here) is where the monster's feet walk, and the tunnel is wide and
// tall enough for it (about 2.4 by 2 units), centred on x = 0.5.
//
// The cave is culled to that scene's one view (its placement in the camera
// table): it keeps only the triangles the fixed eye can reach.
#include "camera.h"
#include "meshes.h"
#include "noise.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// ---- shape --------------------------------------------------------------------
static const float FLOOR_Y = 0.5f;
static const float PATH_X = 0.5f;               // the monster walks along x = 0.5
static const float TUNNEL_Y = 1.3f, TUNNEL_RX = 1.2f, TUNNEL_RY = 1.0f;
static const float TUNNEL_END_Z = -4.3f;        // blind: the rock closes behind it
static const float GRANITE_SCALE = 0.35f;       // picture repeats per unit
static const float FLOOR_SCALE = 0.7f;          // and on the ground
static const uint32_t SEED = 0xca7e01u;

// ---- the one view -------------------------------------------------------------
static const float MARGIN = 1.05f;   // the frustum's sides widened by this
static const int SAMPLES = 9;        // points along each edge of a triangle's grid
// The screen's grid of cells that speeds the search for what hides a point,
// a little wider than the widened frustum.
static const int GRID_X = 160, GRID_Y = 120;
static const float GRID_HALF_X = 0.85f, GRID_HALF_Y = 0.65f;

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

// ---- what the view reaches ------------------------------------------------------
// The mesh's triangles binned by where they fall on the screen (x / -z and
// y / -z in eye coordinates), so that a way from the eye meets only the few in
// its own cell. Cells at the border take all that lies beyond it too.
struct Screen {
    std::vector<std::vector<uint32_t>> cell;
    std::vector<uint32_t> everywhere;   // passing beside the eye: no place on the screen
};

// monster_from_cave draws the cave from here only, stood ahead and below
// and never turned. Nothing hides a face but rock, with no margin, so a
// scene's view must match this one to the rounding of the matrices: a
// thousandth of a unit, about a tenth of a pixel 9 units away.
MeshViews cave_views()
{
    Camera c = camera_start(60);
    camera_place(c, CAVE);
    // The rock's polygonising box and the floor's grid, with their heights.
    return {{c}, v3(-19.0f, -1.0f, -24.0f), v3(20.0f, 8.0f, 9.6f), 0.001f};
}

static const Camera VIEW = cave_views().cameras[0];

static Vec3 to_eye(Vec3 p)
{
    return camera_to_eye(VIEW, p);
}

static int column_of(float sx)
{
    int i = (int)std::floor((sx + GRID_HALF_X) * (GRID_X / (2.0f * GRID_HALF_X)));
    return std::min(std::max(i, 0), GRID_X - 1);
}

static int row_of(float sy)
{
    int j = (int)std::floor((sy + GRID_HALF_Y) * (GRID_Y / (2.0f * GRID_HALF_Y)));
    return std::min(std::max(j, 0), GRID_Y - 1);
}

static Screen bin_on_screen(const MeshBuilder &m)
{
    Screen s;
    s.cell.resize(GRID_X * GRID_Y);
    for (size_t t = 0; t < m.tri.size() / 3; t++) {
        float lo_x = 1e30f, hi_x = -1e30f, lo_y = 1e30f, hi_y = -1e30f;
        int behind = 0, beside = 0;
        for (int k = 0; k < 3; k++) {
            Vec3 e = to_eye(m.pos[m.tri[3 * t + k]]);
            behind += e.z >= 0.0f;
            beside += e.z > -0.05f;
            float sx = e.x / -e.z, sy = e.y / -e.z;
            lo_x = std::min(lo_x, sx), hi_x = std::max(hi_x, sx);
            lo_y = std::min(lo_y, sy), hi_y = std::max(hi_y, sy);
        }
        if (behind == 3)   // no way from the eye into the view can meet it
            continue;
        if (beside > 0) {
            s.everywhere.push_back((uint32_t)t);
            continue;
        }
        for (int j = row_of(lo_y); j <= row_of(hi_y); j++)
            for (int i = column_of(lo_x); i <= column_of(hi_x); i++)
                s.cell[j * GRID_X + i].push_back((uint32_t)t);
    }
    return s;
}

// Whether the triangle can reach the screen: not wholly beyond one side of the
// frustum (a small margin for the sides).
static bool in_view(const Vec3 corner[3])
{
    Vec3 e[3] = {to_eye(corner[0]), to_eye(corner[1]), to_eye(corner[2])};
    return triangle_in_frustum(e, VIEW.tan_y, CAMERA_ASPECT, CAMERA_NEAR, MARGIN);
}

// Where the near plane cuts the mesh its inside shows, whatever lies before.
static bool near_the_cut(const Vec3 corner[3])
{
    for (int k = 0; k < 3; k++)
        if (to_eye(corner[k]).z > -CAMERA_NEAR - 0.5f)
            return true;
    return false;
}

static bool meets_any(const MeshBuilder &m, const std::vector<uint32_t> &list, Vec3 eye, Vec3 p, size_t self)
{
    for (uint32_t t : list) {
        const uint32_t *k = &m.tri[3 * t];
        if (t != self && segment_crosses(eye, p, m.pos[k[0]], m.pos[k[1]], m.pos[k[2]]))
            return true;
    }
    return false;
}

// Whether p (in front of the near plane) is seen from the eye past the rest
// of the mesh.
static bool clear_way(const MeshBuilder &m, const Screen &s, Vec3 p, size_t self)
{
    Vec3 eye = camera_eye(VIEW), e = to_eye(p);
    const std::vector<uint32_t> &cell = s.cell[row_of(e.y / -e.z) * GRID_X + column_of(e.x / -e.z)];
    return !meets_any(m, cell, eye, p, self) && !meets_any(m, s.everywhere, eye, p, self);
}

static bool reached(const MeshBuilder &m, const Screen &s, size_t t)
{
    Vec3 c[3] = {m.pos[m.tri[3 * t]], m.pos[m.tri[3 * t + 1]], m.pos[m.tri[3 * t + 2]]};
    if (!in_view(c))
        return false;
    if (near_the_cut(c))
        return true;
    Vec3 middle = (c[0] + c[1] + c[2]) * (1.0f / 3.0f);
    for (int i = 0; i < SAMPLES; i++)
        for (int j = 0; i + j < SAMPLES; j++) {
            // Pulled a hair towards the middle, off the shared edges, but
            // near enough to them to catch a triangle that peeks out from
            // behind the rock's outline by one corner.
            float a = (float)i / (SAMPLES - 1), b = (float)j / (SAMPLES - 1);
            Vec3 p = c[0] * (1.0f - a - b) + c[1] * a + c[2] * b;
            if (clear_way(m, s, p * 0.99f + middle * 0.01f, t))
                return true;
        }
    return false;
}

// Keeps the triangles the view reaches: in its frustum and with a clear way
// from the eye to one of a grid of points across the triangle. The rock is
// closed, but the floor is open at its edges: no face is dropped for merely
// turning away from the eye, only for lying behind another.
static MeshBuilder seen_only(const MeshBuilder &m)
{
    Screen s = bin_on_screen(m);
    std::vector<bool> keep(m.tri.size() / 3);
    for (size_t t = 0; t < keep.size(); t++)
        keep[t] = reached(m, s, t);
    return mb_keep_triangles(m, keep);
}

// The sky behind it all: one wall far beyond the ridges, facing the viewer,
// wider and taller than the view there. The cave's shader paints the sky on
// whatever lies that far away; its picture coordinates go unused.
static void add_backdrop(MeshBuilder &m)
{
    const float z = -36.0f, x = 50.0f, bottom = -6.0f, top = 40.0f;
    Vec3 n = {0.0f, 0.0f, 1.0f};
    uint32_t a = mb_vertex(m, v3(-x, bottom, z), n, 0.0f, 0.0f), b = mb_vertex(m, v3(x, bottom, z), n, 1.0f, 0.0f);
    uint32_t c = mb_vertex(m, v3(x, top, z), n, 1.0f, 1.0f), d = mb_vertex(m, v3(-x, top, z), n, 0.0f, 1.0f);
    mb_triangle_facing(m, a, b, c);
    mb_triangle_facing(m, a, c, d);
}

bool make_cave(const std::string &path)
{
    MeshBuilder rock = surface_nets(rock_sdf, nullptr, v3(-6.0f, FLOOR_Y - 0.5f, -8.2f), v3(7.5f, 5.6f, 1.8f), 0.16f);
    MeshBuilder ground;
    add_floor(ground);
    MeshBuilder m = box_projected(rock, GRANITE_SCALE);
    // The ground's grain finer than the rock's, so that it reads as gravel
    // where it passes close under the viewer.
    mb_append(m, box_projected(ground, FLOOR_SCALE));
    MeshBuilder seen = seen_only(m);
    add_backdrop(seen);
    return mb_write_obj(seen, path, "cave: rock mound with a blind tunnel along +z, on its floor at y = 0.5, sky wall behind");
}
