// Drawing a closed mesh without its hidden side. The software rasterizer
// fills every triangle it is given, and a back face drawn before the front
// face over it is shaded in full, so culling back faces saves real time
// where the picture stays the same.
#include "nimbora.h"

#include <algorithm>
#include <cmath>

// ---- module globals ---------------------------------------------------------
// None.

// The distance of the mesh's farthest vertex from its own origin.
static float mesh_radius(const Mesh3D *mesh)
{
    float r2 = 0;
    for (int32_t i = 0; i + 2 < mesh->vertices_len; i += 3) {
        const float *v = &mesh->vertices[i];
        r2 = std::max(r2, v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    return std::sqrt(r2);
}

// Whether a sphere of radius r about the current modelview's origin lies
// wholly beyond the near plane of the current perspective projection.
static bool beyond_near_plane(float r)
{
    GLfloat mv[16], p[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    if (p[11] != -1 || p[10] == 1) return false;  // not a perspective projection
    float near = p[14] / (p[10] - 1);
    float scale = 0;
    for (int c = 0; c < 3; c++)
        scale = std::max(scale, std::sqrt(mv[4 * c] * mv[4 * c] + mv[4 * c + 1] * mv[4 * c + 1] +
                                          mv[4 * c + 2] * mv[4 * c + 2]));
    return mv[14] + r * scale < -near;
}

void draw_closed_mesh(Mesh3D *mesh, float reach)
{
    if (!mesh) return;
    bool cull = beyond_near_plane(mesh_radius(mesh) + reach);
    if (cull) glEnable(GL_CULL_FACE);
    drawMesh3D(mesh);
    if (cull) glDisable(GL_CULL_FACE);
    // Handed on at once, the mesh is filled while the caller works out its
    // next draw's vertices (see draw_closed_mesh in nimbora.h).
    glFlush();
}
