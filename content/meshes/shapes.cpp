/*
 * Builds geometry in two ways. Tubes and ellipsoids are appended straight to the caller's
 * MeshBuilder, with its vertex count as the index base, so shapes can follow one another. Solids
 * can instead be described by signed distances, negative inside, joined with smin and smax, and
 * turned into triangles by surface_nets. Either way triangles are passed counter-clockwise as seen
 * from outside.
 */
#include "shapes.h"

#include "fmath.h"

#include <algorithm>
#include <cmath>
#include <map>

// ---- tubes -------------------------------------------------------------------

std::vector<Vec3> catmull_rom(const std::vector<Vec3> &pts, int per_span)
{
    // Needs at least one point, as the last is always read. The result has (n - 1) * per_span + 1
    // points: 11 knots at 10 a span give 101. Point i lies in span i / per_span, which add_body
    // counts on to match its radii to the path.
    std::vector<Vec3> out;
    size_t n = pts.size();
    for (size_t i = 0; i + 1 < n; i++) {
        // At the ends the missing neighbour is replaced by the end point itself.
        Vec3 p0 = pts[i ? i - 1 : 0], p1 = pts[i], p2 = pts[i + 1], p3 = pts[i + 2 < n ? i + 2 : n - 1];
        for (int k = 0; k < per_span; k++) {
            float t = (float)k / per_span, t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3));
        }
    }
    // Spans stop short of t = 1, where the next one starts, so the final point is still to be
    // added.
    out.push_back(pts[n - 1]);
    return out;
}

// Closes a tube's end with a flat fan. The rim has vertices of its own, not the tube's last ring,
// because its normals run along the axis and its texture is a disc round (0.5, 0.5).
static void add_cap(MeshBuilder &m, Vec3 c, Vec3 side, Vec3 up, Vec3 t, float rx, float ry, int sides,
                    bool at_end)
{
    Vec3 n = at_end ? t : -t;
    uint32_t centre = mb_vertex(m, c, n, 0.5f, 0.5f);
    uint32_t first = (uint32_t)m.pos.size();
    for (int k = 0; k < sides; k++) {
        float a = 2.0f * PI * k / sides;
        Vec3 p = c + side * (rx * std::cos(a)) + up * (ry * std::sin(a));
        mb_vertex(m, p, n, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (int k = 0; k < sides; k++) {
        // No doubled seam here: the last slice wraps to the first. From a to b runs
        // counter-clockwise seen from ahead, so the start cap, seen from behind, is turned round.
        uint32_t a = first + k, b = first + (k + 1) % sides;
        if (at_end)
            mb_triangle(m, centre, a, b);
        else
            mb_triangle(m, centre, b, a);
    }
}

// Sweeps an ellipse along the path by carrying a frame from point to point, laying a ring of
// vertices in each and joining the rings. rx and ry need an entry for each path point. Fewer than
// two points give no direction, so nothing is added.
void add_tube(MeshBuilder &m, const std::vector<Vec3> &path, const std::vector<float> &rx,
              const std::vector<float> &ry, Vec3 up0, const TubeStyle &st)
{
    size_t n = path.size();
    if (n < 2)
        return;
    std::vector<Vec3> tan(n), up(n);
    for (size_t i = 0; i < n; i++)
        tan[i] = normalize(path[i + 1 < n ? i + 1 : i] - path[i ? i - 1 : 0]);
    up[0] = normalize(up0 - tan[0] * dot(up0, tan[0]));
    // up0 is only a hint. If it runs nearly along the path, nothing useful is left after the
    // projection and another perpendicular is taken.
    if (length(up0 - tan[0] * dot(up0, tan[0])) < 1e-4f)
        up[0] = any_perpendicular(tan[0]);
    for (size_t i = 0; i + 1 < n; i++) {   // double reflection
        // The first reflection, in the plane midway between the two points, carries the frame
        // over; the second turns the reflected tangent onto the real next one. This way the rings
        // follow bends without twisting about the path.
        Vec3 v1 = path[i + 1] - path[i];
        float c1 = dot(v1, v1);
        if (c1 < 1e-12f) {
            up[i + 1] = up[i];
            continue;
        }
        Vec3 rl = up[i] - v1 * (2.0f / c1 * dot(v1, up[i]));
        Vec3 tl = tan[i] - v1 * (2.0f / c1 * dot(v1, tan[i]));
        Vec3 v2 = tan[i + 1] - tl;
        float c2 = dot(v2, v2);
        up[i + 1] = normalize(c2 < 1e-12f ? rl : rl - v2 * (2.0f / c2 * dot(v2, rl)));
    }
    uint32_t base = (uint32_t)m.pos.size();
    float along = 0.0f;
    for (size_t i = 0; i < n; i++) {
        if (i)
            along += length(path[i] - path[i - 1]);
        Vec3 side = normalize(cross(up[i], tan[i]));
        size_t ia = i ? i - 1 : 0, ib = i + 1 < n ? i + 1 : i;
        float ds = length(path[ib] - path[ia]);
        // Change of mean radius per unit of path. Shrinking from 0.16 to 0 over 2 units gives
        // -0.08, which below tilts the normal forwards, towards the thin end.
        float taper = ds > 1e-6f ? ((rx[ib] + ry[ib]) - (rx[ia] + ry[ia])) * 0.5f / ds : 0.0f;
        // One vertex more than there are sides: the first and last coincide but differ in u, so
        // the texture does not run backwards across the last strip.
        for (int k = 0; k <= st.sides; k++) {
            float a = 2.0f * PI * k / st.sides, c = std::cos(a), s = std::sin(a);
            Vec3 p = path[i] + side * (rx[i] * c) + up[i] * (ry[i] * s);
            // An ellipse's normal goes as (c / rx, s / ry), or, times rx * ry, as (c * ry, s *
            // rx). The floor of 1e-4 leaves something to normalize where the radii are zero.
            Vec3 nr = normalize(side * (c * std::max(ry[i], 1e-4f)) + up[i] * (s * std::max(rx[i], 1e-4f)));
            Vec3 nn = normalize(nr - tan[i] * taper);
            if (rx[i] <= 0.0f && ry[i] <= 0.0f)
                nn = i ? tan[i] : -tan[i];
            mb_vertex(m, p, nn, st.u_repeats * k / st.sides, along * st.v_per_unit);
        }
    }
    uint32_t w = st.sides + 1;
    for (size_t i = 0; i + 1 < n; i++) {
        // A ring of zero size is a single point, so the triangle with an edge on it would have no
        // area and is left out.
        bool tip0 = rx[i] <= 0.0f && ry[i] <= 0.0f, tip1 = rx[i + 1] <= 0.0f && ry[i + 1] <= 0.0f;
        for (int k = 0; k < st.sides; k++) {
            uint32_t a = base + i * w + k, b = a + 1, c = a + w + 1, d = a + w;
            if (!tip0)
                mb_triangle(m, a, b, c);
            if (!tip1)
                mb_triangle(m, a, c, d);
        }
    }
    // An end tapered to a point is closed already and gets no cap.
    if (st.cap_ends) {
        if (rx[0] > 0.0f || ry[0] > 0.0f)
            add_cap(m, path[0], normalize(cross(up[0], tan[0])), up[0], tan[0], rx[0], ry[0], st.sides, false);
        if (rx[n - 1] > 0.0f || ry[n - 1] > 0.0f)
            add_cap(m, path[n - 1], normalize(cross(up[n - 1], tan[n - 1])), up[n - 1], tan[n - 1], rx[n - 1],
                    ry[n - 1], st.sides, true);
    }
}

// ---- spheres -------------------------------------------------------------------

void add_ellipsoid(MeshBuilder &m, Vec3 c, Vec3 r, int segments, int rings)
{
    // Each row doubles its seam vertex; the seam lies at -z, so u = 0.5 faces +z.
    uint32_t base = (uint32_t)m.pos.size();
    for (int j = 0; j <= rings; j++) {
        float th = PI * j / rings;   // 0 at the bottom
        for (int k = 0; k <= segments; k++) {
            float ph = 2.0f * PI * k / segments;
            Vec3 d = {-std::sin(th) * std::sin(ph), -std::cos(th), -std::sin(th) * std::cos(ph)};
            Vec3 p = c + mul(d, r);
            // Dividing by the radii keeps the normal perpendicular to a squashed surface, so no
            // radius may be zero.
            Vec3 n = {d.x / r.x, d.y / r.y, d.z / r.z};
            mb_vertex(m, p, n, (float)k / segments, (float)j / rings);
        }
    }
    uint32_t w = segments + 1;
    for (int j = 0; j < rings; j++)
        for (int k = 0; k < segments; k++) {
            // The pole rows are single points, so half of each quad there is dropped. 10 segments
            // by 6 rings leave 2 * 10 * 5 = 100 triangles.
            uint32_t a = base + j * w + k, b = a + 1, cc = a + w + 1, d = a + w;
            if (j > 0)
                mb_triangle(m, a, b, cc);
            if (j < rings - 1)
                mb_triangle(m, a, cc, d);
        }
}

// Splits each face of an icosahedron in four per pass and pushes the new vertices out to the unit
// sphere. One pass turns 12 vertices and 20 triangles into 42 and 80.
MeshBuilder icosphere(int subdivisions)
{
    const float t = 1.6180339887f;
    std::vector<Vec3> p = {{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<uint32_t> f = {0, 11, 5, 0, 5,  1,  0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                               4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                               6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (Vec3 &v : p)
        v = normalize(v);
    for (int s = 0; s < subdivisions; s++) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
        auto midpoint = [&](uint32_t a, uint32_t b) {
            // The key is the same in either direction, so the two triangles at an edge share one
            // midpoint and the mesh stays closed.
            auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = mid.find(key);
            if (it != mid.end())
                return it->second;
            p.push_back(normalize(p[a] + p[b]));
            mid.emplace(key, (uint32_t)p.size() - 1);
            return (uint32_t)p.size() - 1;
        };
        std::vector<uint32_t> g;
        for (size_t i = 0; i < f.size(); i += 3) {
            uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
            uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            g.insert(g.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f.swap(g);
    }
    MeshBuilder m;
    for (Vec3 v : p)
        mb_vertex(m, v, v, 0.0f, 0.0f);
    m.tri = f;
    return m;
}

// ---- signed distances ----------------------------------------------------------

float smin(float a, float b, float k)
{
    // k is the width of the blend and must be positive. Where a and b differ by k or more this is
    // the plain minimum; where they are equal it is k / 4 lower, 0.02 for k = 0.08, which fills
    // out the joint.
    float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

float smax(float a, float b, float k) { return -smin(-a, -b, k); }

float sd_ellipsoid(Vec3 p, Vec3 c, Vec3 r)
{
    // The usual first-order bound: |q| (|q| - 1) / |q / r| with q = (p - c) / r.
    Vec3 d = p - c;
    Vec3 q = {d.x / r.x, d.y / r.y, d.z / r.z};
    Vec3 q2 = {q.x / r.x, q.y / r.y, q.z / r.z};
    float k0 = length(q), k1 = length(q2);
    // At the centre the quotient would be 0 / 0; the depth to the nearest side stands in.
    if (k1 < 1e-9f)
        return -std::min(r.x, std::min(r.y, r.z));
    // Exact for equal radii: r = 2 and |d| = 3 give 1.5 * 0.5 / 0.75 = 1.
    return k0 * (k0 - 1.0f) / k1;
}

float sd_round_cone(Vec3 p, Vec3 a, Vec3 b, float ra, float rb)
{
    Vec3 ba = b - a, pa = p - a;
    // The nearest point of the axis, whose radius is blended from ra to rb. a and b must differ,
    // or this divides by zero.
    float h = std::min(std::max(dot(pa, ba) / dot(ba, ba), 0.0f), 1.0f);
    return length(pa - ba * h) - (ra + (rb - ra) * h);
}

// ---- surface nets --------------------------------------------------------------

static Vec3 gradient(Sdf f, const void *ctx, Vec3 p, float e)
{
    // Only the direction is kept, so the differences need no division by 2e. It points outwards,
    // where the field grows.
    return normalize(v3(f(p + v3(e, 0, 0), ctx) - f(p - v3(e, 0, 0), ctx),
                        f(p + v3(0, e, 0), ctx) - f(p - v3(0, e, 0), ctx),
                        f(p + v3(0, 0, e), ctx) - f(p - v3(0, 0, e), ctx)));
}

Vec3 sdf_normal(Sdf f, const void *ctx, Vec3 p, float e) { return gradient(f, ctx, p, e); }

// Finds the crossing as u and w within the triangle and t along the segment, leaving at the first
// one out of range. Either face counts, as only the size of det is tested.
bool segment_crosses(Vec3 from, Vec3 to, Vec3 a, Vec3 b, Vec3 c)
{
    Vec3 d = to - from, e1 = b - a, e2 = c - a;
    Vec3 h = cross(d, e2);
    float det = dot(e1, h);
    if (std::fabs(det) < 1e-12f)
        return false;
    float f = 1.0f / det;
    Vec3 s = from - a;
    float u = f * dot(s, h);
    if (u < 0.0f || u > 1.0f)
        return false;
    Vec3 q = cross(s, e1);
    float w = f * dot(d, q);
    if (w < 0.0f || u + w > 1.0f)
        return false;
    float t = f * dot(e2, q);
    // The ends are left out, so a triangle that the segment starts or ends on does not count. Over
    // 10 units the gap is 0.001 at each end.
    return t > 1e-4f && t < 1.0f - 1e-4f;
}

// Samples the field on a grid, puts one vertex in each cell the surface passes through, then joins
// the four cells round each crossed grid edge.
MeshBuilder surface_nets(Sdf f, const void *ctx, Vec3 lo, Vec3 hi, float h)
{
    int nx = (int)std::ceil((hi.x - lo.x) / h), ny = (int)std::ceil((hi.y - lo.y) / h),
        nz = (int)std::ceil((hi.z - lo.z) / h);
    // Samples sit on cell corners, one more a side than the cells, so this stride differs from
    // that of cell() below.
    auto at = [&](int i, int j, int k) { return ((size_t)k * (ny + 1) + j) * (nx + 1) + i; };
    auto point = [&](int i, int j, int k) { return v3(lo.x + i * h, lo.y + j * h, lo.z + k * h); };
    std::vector<float> val((size_t)(nx + 1) * (ny + 1) * (nz + 1));
    for (int k = 0; k <= nz; k++)
        for (int j = 0; j <= ny; j++)
            for (int i = 0; i <= nx; i++)
                val[at(i, j, k)] = f(point(i, j, k), ctx);

    MeshBuilder m;
    std::vector<int32_t> cellv((size_t)nx * ny * nz, -1);
    auto cell = [&](int i, int j, int k) { return ((size_t)k * ny + j) * nx + i; };
    // Bit 0 of a corner's number is x, bit 1 y, bit 2 z; an edge joins corners differing in one
    // bit.
    static const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    static const int edge[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int k = 0; k < nz; k++)
        for (int j = 0; j < ny; j++)
            for (int i = 0; i < nx; i++) {
                float v[8];
                int inside = 0;
                for (int c = 0; c < 8; c++) {
                    v[c] = val[at(i + corner[c][0], j + corner[c][1], k + corner[c][2])];
                    inside += v[c] < 0.0f;
                }
                if (inside == 0 || inside == 8)
                    continue;
                Vec3 sum = {0, 0, 0};
                int crossings = 0;
                for (auto &e : edge) {
                    float a = v[e[0]], b = v[e[1]];
                    if ((a < 0.0f) == (b < 0.0f))
                        continue;
                    // The signs differ, so a - b is never zero. a = -0.2 and b = 0.6 give 0.25.
                    float t = a / (a - b);
                    Vec3 pa = point(i + corner[e[0]][0], j + corner[e[0]][1], k + corner[e[0]][2]);
                    Vec3 pb = point(i + corner[e[1]][0], j + corner[e[1]][1], k + corner[e[1]][2]);
                    sum = sum + lerp(pa, pb, t);
                    crossings++;
                }
                Vec3 p = sum * (1.0f / crossings);
                Vec3 n = gradient(f, ctx, p, h * 0.25f);
                // One step onto the surface, kept inside the cell's reach.
                float d = f(p, ctx);
                // Blends and noise keep the field from being a true distance, so a large d is not
                // used as a step and the vertex stays at the mean of its crossings.
                if (std::fabs(d) < h * 0.5f)
                    p = p - n * d;
                cellv[cell(i, j, k)] = (int32_t)mb_vertex(m, p, gradient(f, ctx, p, h * 0.25f), 0.0f, 0.0f);
            }

    // One quad per crossed edge, joining the four cells around it.
    auto quad = [&](int32_t a, int32_t b, int32_t c, int32_t d, bool flip) {
        if (a < 0 || b < 0 || c < 0 || d < 0)
            return;
        // Swapping b and d reverses the winding but keeps a opposite c, so the choice of diagonal
        // is unaffected.
        if (flip)
            std::swap(b, d);
        // Split along the shorter diagonal.
        if (length(m.pos[a] - m.pos[c]) <= length(m.pos[b] - m.pos[d]))
            mb_quad(m, a, b, c, d);
        else {
            mb_triangle(m, a, b, d);
            mb_triangle(m, b, c, d);
        }
    };
    // The cells are listed counter-clockwise about the edge's axis, which suits an edge whose low
    // end is inside; otherwise the quad is flipped. Edges on the grid's border lack some of their
    // four cells and are skipped, so a surface reaching the border is left open.
    for (int k = 1; k < nz; k++)
        for (int j = 1; j < ny; j++)
            for (int i = 0; i < nx; i++) {   // edges along x
                float a = val[at(i, j, k)], b = val[at(i + 1, j, k)];
                if ((a < 0.0f) == (b < 0.0f))
                    continue;
                quad(cellv[cell(i, j - 1, k - 1)], cellv[cell(i, j, k - 1)], cellv[cell(i, j, k)],
                     cellv[cell(i, j - 1, k)], a >= 0.0f);
            }
    for (int k = 1; k < nz; k++)
        for (int j = 0; j < ny; j++)
            for (int i = 1; i < nx; i++) {   // edges along y
                float a = val[at(i, j, k)], b = val[at(i, j + 1, k)];
                if ((a < 0.0f) == (b < 0.0f))
                    continue;
                quad(cellv[cell(i - 1, j, k - 1)], cellv[cell(i - 1, j, k)], cellv[cell(i, j, k)],
                     cellv[cell(i, j, k - 1)], a >= 0.0f);
            }
    for (int k = 0; k < nz; k++)
        for (int j = 1; j < ny; j++)
            for (int i = 1; i < nx; i++) {   // edges along z
                float a = val[at(i, j, k)], b = val[at(i, j, k + 1)];
                if ((a < 0.0f) == (b < 0.0f))
                    continue;
                quad(cellv[cell(i - 1, j - 1, k)], cellv[cell(i, j - 1, k)], cellv[cell(i, j, k)],
                     cellv[cell(i - 1, j, k)], a >= 0.0f);
            }
    return m;
}

// ---- texture projections -------------------------------------------------------

static void box_uv(const Vec3 p[3], const Vec3 *, float uv[3][2], void *ctx)
{
    float s = *(const float *)ctx;
    // One plane is chosen per triangle, from its own normal, so its corners never mix projections.
    // Ties go to x, then y.
    Vec3 fn = cross(p[1] - p[0], p[2] - p[0]);
    float ax = std::fabs(fn.x), ay = std::fabs(fn.y), az = std::fabs(fn.z);
    for (int k = 0; k < 3; k++) {
        if (ax >= ay && ax >= az) {
            uv[k][0] = p[k].z * s;
            uv[k][1] = p[k].y * s;
        } else if (ay >= az) {
            uv[k][0] = p[k].x * s;
            uv[k][1] = p[k].z * s;
        } else {
            uv[k][0] = p[k].x * s;
            uv[k][1] = p[k].y * s;
        }
    }
}

// scale is texture repeats per unit: 0.25 spreads one over 4 units.
MeshBuilder box_projected(const MeshBuilder &m, float scale)
{
    return mb_reassign_uv(m, box_uv, &scale);
}

// Whether a triangle, its corners in eye space, can reach the screen of a
// symmetric perspective view (tan_y the tangent of half its vertical angle,
// aspect width over height, near its near plane): it is kept unless wholly
// beyond one side of the frustum, whose sides are widened by `margin`.
bool triangle_in_frustum(const Vec3 eye_corner[3], float tan_y, float aspect, float near, float margin)
{
    int outside[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < 3; k++) {
        Vec3 e = eye_corner[k];
        // The eye looks along -z. At z = -10 with margin 1.1, tan_y 0.5 and aspect 2, w is 11 and
        // the limits are 11 in x and 5.5 in y.
        float w = -e.z * margin;
        outside[0] += e.z > -near;
        outside[1] += e.x > w * tan_y * aspect;
        outside[2] += e.x < -w * tan_y * aspect;
        outside[3] += e.y > w * tan_y;
        outside[4] += e.y < -w * tan_y;
    }
    // All three corners must be beyond the same plane. A triangle that passes the frustum
    // diagonally may be kept though it is out of view, but one in view is not dropped.
    for (int n : outside)
        if (n == 3)
            return false;
    return true;
}
