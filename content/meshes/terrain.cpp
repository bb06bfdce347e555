// The forest: a 600 by 600 unit height field of rolling, domain-warped hills
// with ridged crests, rising towards the rim into a ring of higher hills.
// Its surface lies between about 5 and 25 units below its own y = 0, where
// the camera and the balloon fly, so nothing ever flies through a hill.
//
// The forest is only ever seen along a handful of fixed camera paths, far
// off for the most part, so it is not an even grid. It is cut by repeated
// halving of right triangles (each split adds the midpoint of a long edge;
// splitting a triangle's neighbour along with it keeps them joined without
// cracks), split only where some view would see the straight triangle stray
// from the hills by more than a fraction of a pixel, and triangles no view
// reaches are left out. The paths are the scenes' own, from the camera table
// (cameras.h); a test plays the scenes and checks that the views sampled along
// them cover every view the scenes give the forest.
#include "camera.h"
#include "cameras.h"
#include "fmath.h"
#include "meshes.h"
#include "noise.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ---- shape and detail -----------------------------------------------------------
static const int LEVELS = 7;                 // the finest cut is 2^7 cells a side
static const int CELLS = 1 << LEVELS;
static const int GRID = CELLS + 1;           // grid points along each side
static const float HALF = 300.0f;            // the sky box is 600 across
static const float STEP = 2.0f * HALF / CELLS;
static const float BASE_Y = -13.0f;          // mean height of the forest floor
static const float TILES = 12.0f;            // forest picture repeats across the field
static const uint32_t SEED = 0x7e55a1u;
static const float NORMAL_SPAN = 3.125f;     // half the span of the slope behind each normal
static const float MAX_PIXELS = 6.0f;        // how far a triangle may stray on screen

// ---- the views ------------------------------------------------------------------
static const float SCREEN_HALF_H = 384.0f;   // half the 768 pixel rows
static const float DETAIL_VIEWS_PER_S = 8.0f;   // enough to judge the detail a path needs
static const float SIGHT_VIEWS_PER_S = 60.0f;   // one a frame, to judge what a path sees
static const float MARGIN = 1.0f;            // units a triangle may lie outside every view and be kept

static float height(float x, float z)
{
    float px = x / 90.0f, pz = z / 90.0f;
    float hills = warped2(px, pz, 5, SEED, 1.6f);                // about -1..1
    float crest = ridged2(px * 1.7f + 3.1f, pz * 1.7f - 1.3f, 4, SEED + 1u);   // 0..1
    float fine = fbm2(x / 12.0f, z / 12.0f, 3, SEED + 2u);
    float rim = smoothstepf(200.0f, 300.0f, std::max(std::fabs(x), std::fabs(z)));
    float h = BASE_Y + 5.5f * hills + 4.0f * crest * crest + 0.6f * fine + 10.0f * rim;
    // Crests level off softly below the flight height.
    float cap = -5.0f + 5.0f * rim, knee = cap - 2.0f;
    return h < knee ? h : knee + 2.0f * std::tanh((h - knee) / 2.0f);
}

// The views along every path, views_per_s a second. A view within MARGIN
// units of one of them everywhere on the field widens no ball past its
// margin, so it sees no triangle left out.
static MeshViews views_along_shots(float views_per_s)
{
    MeshViews views = {{}, v3(-HALF, -25.0f, -HALF), v3(HALF, 0.0f, HALF), MARGIN};
    for (const ForestPath &s : forest_paths) {
        int n = std::max(1, (int)std::ceil((s.d1 - s.d0) * views_per_s));
        for (int k = 0; k <= n; k++) {
            float d = s.d0 + (s.d1 - s.d0) * k / n;
            Camera c = camera_start(s.fov);
            camera_rotate(c, s.pre_x, v3(1, 0, 0));
            camera_rotate(c, s.pre_y, v3(0, 1, 0));
            Vec3 move = v3(s.move[0], s.move[1], s.move[2]);
            Vec3 move_per_s = v3(s.move_per_s[0], s.move_per_s[1], s.move_per_s[2]);
            camera_translate(c, move + move_per_s * d);
            camera_rotate(c, s.tilt + s.tilt_per_s * d, v3(1, 0, 0));
            camera_rotate(c, s.yaw + s.yaw_per_s * d, v3(0, 1, 0));
            views.cameras.push_back(c);
        }
    }
    return views;
}

// The views that decide what is seen; the forest's detail is judged on the
// same paths, fewer views a second.
MeshViews terrain_views()
{
    return views_along_shots(SIGHT_VIEWS_PER_S);
}

static float tan_x(const Camera &v) { return v.tan_y * CAMERA_ASPECT; }
static float focal(const Camera &v) { return SCREEN_HALF_H / v.tan_y; }   // pixels a unit at distance 1

// Whether a ball of radius r about the eye-space point c reaches into the
// view: in front of the near plane and inside all four sides (the far plane
// lies beyond the sky).
static bool ball_in_view(const Camera &v, Vec3 c, float r)
{
    float tx = tan_x(v), kx = 1.0f / std::sqrt(1.0f + tx * tx), ky = 1.0f / std::sqrt(1.0f + v.tan_y * v.tan_y);
    return c.z - r < -CAMERA_NEAR && (c.x + tx * c.z) * kx < r && (-c.x + tx * c.z) * kx < r &&
           (c.y + v.tan_y * c.z) * ky < r && (-c.y + v.tan_y * c.z) * ky < r;
}

// ---- the cut --------------------------------------------------------------------
struct GridPoint {
    int i, j;
};
// A right triangle of the cut: its right angle at apex, its long edge left-right.
struct CutTriangle {
    GridPoint apex, left, right;
};

struct TerrainCut {
    std::vector<float> h;        // height at each grid point
    std::vector<float> need;     // see split_need
    std::vector<int> vertex_of;  // grid point to mesh vertex, -1 before its first use
    std::vector<Camera> detail_views, sight_views;
    MeshBuilder mesh;
};

static GridPoint midpoint(GridPoint a, GridPoint b) { return {(a.i + b.i) / 2, (a.j + b.j) / 2}; }
static int grid_index(GridPoint p) { return p.j * GRID + p.i; }
static float grid_x(int i) { return -HALF + i * STEP; }
static Vec3 grid_point(const TerrainCut &cut, GridPoint p) { return v3(grid_x(p.i), cut.h[grid_index(p)], grid_x(p.j)); }
static bool has_midpoint(const CutTriangle &t)
{
    return std::max(std::abs(t.left.i - t.right.i), std::abs(t.left.j - t.right.j)) > 1;
}
static CutTriangle first_half(const CutTriangle &t) { return {midpoint(t.left, t.right), t.apex, t.left}; }
static CutTriangle second_half(const CutTriangle &t) { return {midpoint(t.left, t.right), t.right, t.apex}; }

// The two halves of the whole square, and every triangle of the halving
// below them, level by level.
static void first_two(CutTriangle out[2])
{
    GridPoint a = {0, 0}, b = {CELLS, 0}, c = {CELLS, CELLS}, d = {0, CELLS};
    out[0] = {a, b, d};
    out[1] = {c, d, b};
}

static std::vector<std::vector<CutTriangle>> halving_levels()
{
    CutTriangle two[2];
    first_two(two);
    std::vector<std::vector<CutTriangle>> levels = {{two[0], two[1]}};
    while (has_midpoint(levels.back()[0])) {
        std::vector<CutTriangle> next;
        for (const CutTriangle &t : levels.back()) {
            next.push_back(first_half(t));
            next.push_back(second_half(t));
        }
        levels.push_back(next);
    }
    return levels;
}

// The most pixels by which any view sees the midpoint of the long edge
// stand off that edge, were the triangle left whole.
static float screen_error(const TerrainCut &cut, const CutTriangle &t)
{
    GridPoint m = midpoint(t.left, t.right);
    float off = std::fabs(cut.h[grid_index(m)] - 0.5f * (cut.h[grid_index(t.left)] + cut.h[grid_index(t.right)]));
    float reach = 0.5f * STEP * std::hypot((float)(t.left.i - t.right.i), (float)(t.left.j - t.right.j));
    Vec3 c = grid_point(cut, m);
    float worst = 0.0f;
    for (const Camera &v : cut.detail_views) {
        Vec3 e = camera_to_eye(v, c);
        if (!ball_in_view(v, e, reach + 10.0f))
            continue;
        worst = std::max(worst, off * focal(v) / std::max(length(e) - reach, 1.0f));
    }
    return worst;
}

// need[p]: the most pixels by which leaving out grid point p, or any point
// that can only come in after it, would stray on screen. Splitting where
// need > MAX_PIXELS splits a triangle's neighbour across the same long edge
// too, since both halve at the same point: no corner ever lies halfway along
// another triangle's edge.
static void split_need(TerrainCut &cut)
{
    std::vector<std::vector<CutTriangle>> levels = halving_levels();
    cut.need.assign(GRID * GRID, 0.0f);
    for (size_t k = levels.size(); k-- > 0;)
        for (const CutTriangle &t : levels[k]) {
            if (!has_midpoint(t))
                continue;
            int m = grid_index(midpoint(t.left, t.right));
            float n = std::max(cut.need[m], screen_error(cut, t));
            for (const CutTriangle &half : {first_half(t), second_half(t)})
                if (has_midpoint(half))
                    n = std::max(n, cut.need[grid_index(midpoint(half.left, half.right))]);
            cut.need[m] = n;
        }
}

static uint32_t cut_vertex(TerrainCut &cut, GridPoint p)
{
    int g = grid_index(p);
    if (cut.vertex_of[g] < 0) {
        float x = grid_x(p.i), z = grid_x(p.j), e = NORMAL_SPAN;
        Vec3 n = {height(x - e, z) - height(x + e, z), 2.0f * e, height(x, z - e) - height(x, z + e)};
        // The picture's top lies towards -z, away from a viewer at +z.
        cut.vertex_of[g] = (int)mb_vertex(cut.mesh, grid_point(cut, p), normalize(n),
                                          (x + HALF) / (2.0f * HALF) * TILES, (HALF - z) / (2.0f * HALF) * TILES);
    }
    return (uint32_t)cut.vertex_of[g];
}

static bool seen(const TerrainCut &cut, const CutTriangle &t)
{
    Vec3 a = grid_point(cut, t.apex), b = grid_point(cut, t.left), c = grid_point(cut, t.right);
    Vec3 centre = (a + b + c) * (1.0f / 3.0f);
    float r = std::max({length(a - centre), length(b - centre), length(c - centre)}) + MARGIN;
    for (const Camera &v : cut.sight_views)
        if (ball_in_view(v, camera_to_eye(v, centre), r))
            return true;
    return false;
}

// Depth first, so that neighbours on screen are neighbours in the index list
// and the vertices they share are still fresh when they come again.
static void emit(TerrainCut &cut, const CutTriangle &t)
{
    if (has_midpoint(t) && cut.need[grid_index(midpoint(t.left, t.right))] > MAX_PIXELS) {
        emit(cut, first_half(t));
        emit(cut, second_half(t));
        return;
    }
    if (seen(cut, t))
        mb_triangle_facing(cut.mesh, cut_vertex(cut, t.apex), cut_vertex(cut, t.left), cut_vertex(cut, t.right));
}

bool make_terrain(const std::string &path)
{
    TerrainCut cut;
    cut.detail_views = views_along_shots(DETAIL_VIEWS_PER_S).cameras;
    cut.sight_views = terrain_views().cameras;
    cut.h.resize(GRID * GRID);
    for (int j = 0; j < GRID; j++)
        for (int i = 0; i < GRID; i++)
            cut.h[j * GRID + i] = height(grid_x(i), grid_x(j));
    split_need(cut);
    cut.vertex_of.assign(GRID * GRID, -1);
    CutTriangle two[2];
    first_two(two);
    emit(cut, two[0]);
    emit(cut, two[1]);
    return mb_write_obj(cut.mesh, path, "terrain: the forest, 600 units across");
}
