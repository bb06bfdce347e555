// The views the scenes give the culled meshes, against the generator's
// cameras for them. The timeline plays on the real resources and GL, its
// frames in order (the narrow projection of one scene outlives it), and every
// draw of the forest, the cave, the tree and its crown is recorded with its
// modelview and projection. Each must lie within its mesh's tolerance of one
// of the mesh's cameras: otherwise the scene sees a place the generator left
// out, and the mesh shows holes there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "camera.h"
#include "demo_environment.h"
#include "frame_clock.h"
#include "gl_recorder.h"
#include "nimbora.h"

namespace {

const double STEP = 0.25;          // seconds between the frames played in a window
const double EDGE = 0.001;         // the first and last frames, this far inside the bounds
const double LAST_ROW_SPAN = 15;   // how long the open-ended last row is played

struct SeenView {
    double t;
    const char *row;
    float modelview[16], projection[16];
};

struct Culled {
    const char *name;
    Mesh3D **mesh;
    MeshViews views;
    std::vector<SeenView> seen;
};

std::vector<Culled> culled;

std::vector<double> frame_times()
{
    std::vector<double> times;
    for (const TimelineRow &row : timeline_rows) {
        double start = std::isinf(row.start) ? 0 : row.start;
        double end = std::isinf(row.end) ? start + LAST_ROW_SPAN : row.end;
        times.push_back(start + EDGE);
        for (double t = start + STEP; t < end - EDGE; t += STEP)
            times.push_back(t);
        times.push_back(end - EDGE);
    }
    return times;
}

const char *row_at(double t)
{
    for (const TimelineRow &row : timeline_rows)
        if (t > row.start && t < row.end)
            return row.scene;
    return "";
}

void play_timeline()
{
    for (double t : frame_times()) {
        holdTime(t);
        for (const GLCall &c : record([] { draw_nimbora(); })) {
            if (c.fn != "drawMesh3D")
                continue;
            for (Culled &m : culled)
                if (c.object == *m.mesh) {
                    SeenView v = {t, row_at(t), {}, {}};
                    std::copy(c.modelview, c.modelview + 16, v.modelview);
                    std::copy(c.projection, c.projection + 16, v.projection);
                    m.seen.push_back(v);
                }
        }
    }
}

// Once the demo is loaded: the culled meshes' views, seen over the whole timeline.
void see_culled_meshes()
{
    culled = {{"terrain", &terrain, terrain_views(), {}},
              {"cave", &cave, cave_views(), {}},
              {"tree", &tree, tree_views(), {}},
              {"crown", &tree_crown, tree_views(), {}}};
    play_timeline();
}

[[maybe_unused]] const auto *environment =
    ::testing::AddGlobalTestEnvironment(new DemoEnvironment(see_culled_meshes));

// The most two views part over the box: the eye-space distance between
// where they put a point. The difference of two affine maps is a convex
// function of the point, so its largest value is at a corner.
double parting(const float mv[16], const Camera &c, Vec3 lo, Vec3 hi)
{
    double worst = 0;
    for (int k = 0; k < 8; k++) {
        Vec3 p = {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
        Vec3 e = camera_to_eye(c, p);
        double dx = mv[0] * p.x + mv[4] * p.y + mv[8] * p.z + mv[12] - e.x;
        double dy = mv[1] * p.x + mv[5] * p.y + mv[9] * p.z + mv[13] - e.y;
        double dz = mv[2] * p.x + mv[6] * p.y + mv[10] * p.z + mv[14] - e.z;
        worst = std::max(worst, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return worst;
}

// Whether the recorded matrices are an affine modelview and a centred
// perspective whose frustum lies inside the camera's: no wider (to a float's
// rounding), its near plane no nearer.
bool lens_within(const SeenView &v, const Camera &c)
{
    const float *m = v.modelview, *p = v.projection;
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1)
        return false;
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15})
        if (std::fabs(p[i]) > 1e-6)
            return false;
    double tan_x = 1 / p[0], tan_y = 1 / p[5], near = p[14] / (p[10] - 1);
    return p[11] == -1 && tan_y > 0 && tan_x > 0 && tan_y <= c.tan_y * (1 + 1e-5) &&
           tan_x <= c.tan_y * CAMERA_ASPECT * (1 + 1e-5) && near >= CAMERA_NEAR * (1 - 1e-4);
}

// The least parting from any camera under whose lens the view fits.
double nearest_camera(const SeenView &v, const MeshViews &views)
{
    double best = INFINITY;
    for (const Camera &c : views.cameras)
        if (lens_within(v, c))
            best = std::min(best, parting(v.modelview, c, views.lo, views.hi));
    return best;
}

TEST(SceneCameras, EveryCulledMeshIsDrawn)
{
    for (const Culled &m : culled)
        EXPECT_FALSE(m.seen.empty()) << m.name << " was never drawn: the recording misses it";
}

TEST(SceneCameras, EveryViewOfACulledMeshIsOneOfItsCameras)
{
    for (const Culled &m : culled) {
        int uncovered = 0;
        std::string first;
        for (const SeenView &v : m.seen) {
            double d = nearest_camera(v, m.views);
            if (d <= m.views.tolerance)
                continue;
            if (uncovered++ < 5) {
                char line[160];
                snprintf(line, sizeof line, "\n  t = %.3f (%s): %.4g units from the nearest camera", v.t, v.row, d);
                first += line;
            }
        }
        char limit[32];
        snprintf(limit, sizeof limit, "%g", m.views.tolerance);
        EXPECT_EQ(uncovered, 0) << m.name << ": " << uncovered << " of " << m.seen.size()
                                << " views lie outside the generator's cameras by more than " << limit
                                << " units (the scene places it otherwise than the camera table says)" << first;
    }
}

}  // namespace
