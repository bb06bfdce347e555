// The teleport gate: a bevelled ring in the xy plane with eight pylons, a
// vortex funnel filling it, and a halo round it, a flat annulus just behind
// the ring that the gate's shader lights and fades out towards its edge. The burst scene draws it with no transform of its
// own, around a balloon two units in front of the eye, so in its own
// coordinates the gate stands 18 units ahead along -z and 9 units in radius:
// from the origin it frames the view with a margin, and its halo reaches past
// the corners of the view. Placed by the teleport scenes 30 to 110 units away
// it reads as a great gate in the sky, glowing.
#include "fmath.h"
#include "meshes.h"
#include "shapes.h"
#include "teleport.h"

#include <cmath>

// ---- shape --------------------------------------------------------------------
static const float CENTRE_Z = -18.0f, RING_R = 9.0f;
static const float TUBE_RX = 0.55f, TUBE_RZ = 0.9f;   // the ring's section: deep, not wide
static const int PYLONS = 8;
static const float HALO_R = 26.0f, HALO_BEHIND = 0.4f;

// Tubes come with u round their section (0..1) and v along them; the frame
// band wants the section across it and the length along u, which may repeat.
static void into_frame_band(MeshBuilder &m, size_t from)
{
    for (size_t i = from; i < m.pos.size(); i++) {
        float u = m.uv[2 * i], v = m.uv[2 * i + 1];
        m.uv[2 * i] = v;
        m.uv[2 * i + 1] = TELEPORT_V_FRAME0 + (TELEPORT_V_FRAME1 - TELEPORT_V_FRAME0) * u;
    }
}

// The ring swept round the circle by hand, its frames radial and along z, so
// that its last section is its first: the same positions and normals, the
// picture one whole repeat further on. No seam shows where it closes.
static void add_ring(MeshBuilder &m)
{
    const int steps = 64;   // the rim's chords stay under half a pixel where the gate fills the view
    const int sides = 8;
    const float repeats = 16.0f;   // panels round the ring
    uint32_t base = (uint32_t)m.pos.size();
    for (int k = 0; k <= steps; k++) {
        float a = 2.0f * PI * (k % steps) / steps;
        Vec3 radial = {dcos(a), dsin(a), 0.0f}, along_z = {0.0f, 0.0f, 1.0f};
        for (int j = 0; j <= sides; j++) {
            float b = 2.0f * PI * (j % sides) / sides, c = dcos(b), s = dsin(b);
            Vec3 p = v3(0.0f, 0.0f, CENTRE_Z) + radial * (RING_R + TUBE_RX * s) + along_z * (TUBE_RZ * c);
            Vec3 n = normalize(along_z * (c * TUBE_RX) + radial * (s * TUBE_RZ));
            float v = TELEPORT_V_FRAME0 + (TELEPORT_V_FRAME1 - TELEPORT_V_FRAME0) * j / sides;
            mb_vertex(m, p, n, repeats * k / steps, v);
        }
    }
    mb_grid_facing(m, base, steps, sides);
}

// The halo: rings spaced wider outwards, facing the viewer, just behind the
// ring's front so the ring and pylons cover its inner edge.
static void add_halo(MeshBuilder &m)
{
    const int around = 48, rings = 12;
    const float r0 = RING_R + 0.3f;
    uint32_t base = (uint32_t)m.pos.size();
    for (int j = 0; j <= rings; j++) {
        float f = (float)j / rings, r = r0 + (HALO_R - r0) * f * (0.6f + 0.4f * f);
        for (int k = 0; k <= around; k++) {
            float a = 2.0f * PI * (k % around) / around;
            Vec3 p = {r * dcos(a), r * dsin(a), CENTRE_Z - HALO_BEHIND};
            mb_vertex(m, p, v3(0, 0, 1), (float)k / around, TELEPORT_V_HALO);
        }
    }
    mb_grid_facing(m, base, rings, around);
}

static void add_pylons(MeshBuilder &m)
{
    size_t from = m.pos.size();
    for (int k = 0; k < PYLONS; k++) {
        float a = 2.0f * PI * (k + 0.5f) / PYLONS;
        Vec3 out = {std::cos(a), std::sin(a), 0.0f};
        Vec3 c = v3(0.0f, 0.0f, CENTRE_Z);
        std::vector<Vec3> path = {c + out * (RING_R - 0.9f), c + out * (RING_R + 0.6f), c + out * (RING_R + 2.2f)};
        std::vector<float> rx = {0.25f, 0.42f, 0.0f}, ry = {0.7f, 1.1f, 0.0f};
        add_tube(m, path, rx, ry, v3(0, 0, 1), TubeStyle{6, 1.0f, 0.4f, false});
    }
    into_frame_band(m, from);
}

// The funnel: a polar grid, deepest at the small hole in its middle.
static void add_funnel(MeshBuilder &m)
{
    // Seen face on the grid's facets do not show (its light comes from the
    // picture, not the normals): it needs only enough rings for the breathing
    // waves and enough spokes for a round rim behind the ring.
    const int around = 48, rings = 10;
    const float r0 = 0.05f, r1 = RING_R - 0.2f;   // a pinhole, not one vertex that pinches the grid
    uint32_t base = (uint32_t)m.pos.size();
    for (int j = 0; j <= rings; j++) {
        float f = (float)j / rings, r = r0 + (r1 - r0) * f;
        float depth = -2.5f * (1.0f - f) * (1.0f - f);
        float slope = 5.0f * (1.0f - f) / (r1 - r0);
        for (int k = 0; k <= around; k++) {
            float a = 2.0f * PI * k / around;
            Vec3 p = {r * std::cos(a), r * std::sin(a), CENTRE_Z + depth};
            Vec3 n = normalize(v3(-slope * std::cos(a), -slope * std::sin(a), 1.0f));
            mb_vertex(m, p, n, (float)k / around, TELEPORT_V_DISC * r / r1);
        }
    }
    mb_grid_facing(m, base, rings, around);
}

bool make_teleport(const std::string &path)
{
    MeshBuilder m;
    add_funnel(m);
    add_ring(m);
    add_pylons(m);
    add_halo(m);   // last: drawn over what is behind it, under the ring and pylons
    return mb_write_obj(m, path, "teleport: gate of radius 9 standing 18 units along -z, halo to 26");
}
