#include "decimate.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

// A collapse must keep every surviving face within this cosine of its old
// facing: about 78 degrees.
static const double MIN_TURN_COS = 0.2;

// A symmetric 4x4 error quadric, upper triangle row by row:
// xx xy xz xw yy yz yw zz zw ww.
struct Quadric {
    double q[10];
};

// One candidate collapse, valid while both ends keep the stamps it was priced
// with. The queue takes the cheapest first, ties by the ends' numbers.
struct Candidate {
    double cost;
    uint32_t a, b;   // a < b
    uint32_t stamp_a, stamp_b;
    Vec3 to;
    int end;   // 0: at a, 1: at b, 2: at the midpoint
};
struct Later {
    bool operator()(const Candidate &x, const Candidate &y) const
    {
        if (x.cost != y.cost)
            return x.cost > y.cost;
        if (x.a != y.a)
            return x.a > y.a;
        if (x.b != y.b)
            return x.b > y.b;
        return x.stamp_a + x.stamp_b > y.stamp_a + y.stamp_b;
    }
};

// The mesh being decimated: triangles die in place, vertices are merged into
// their partners; `faces` lists each vertex's live triangles in ascending
// order so every walk over them runs the same way every time.
struct Work {
    MeshBuilder m;
    std::vector<Quadric> quadric;
    std::vector<bool> tri_alive, vert_alive, locked;
    std::vector<std::vector<uint32_t>> faces;
    std::vector<uint32_t> stamp;
    size_t live_triangles;
    std::priority_queue<Candidate, std::vector<Candidate>, Later> queue;
};

// ---- quadrics ------------------------------------------------------------------

static Quadric plane_quadric(Vec3 n, double d, double weight)
{
    double v[4] = {n.x, n.y, n.z, d};
    Quadric r;
    int k = 0;
    for (int i = 0; i < 4; i++)
        for (int j = i; j < 4; j++)
            r.q[k++] = weight * v[i] * v[j];
    return r;
}

static void add_to(Quadric &a, const Quadric &b)
{
    for (int k = 0; k < 10; k++)
        a.q[k] += b.q[k];
}

static double error_at(const Quadric &a, Vec3 p)
{
    const double *q = a.q;
    double x = p.x, y = p.y, z = p.z;
    return q[0] * x * x + 2.0 * q[1] * x * y + 2.0 * q[2] * x * z + 2.0 * q[3] * x + q[4] * y * y +
           2.0 * q[5] * y * z + 2.0 * q[6] * y + q[7] * z * z + 2.0 * q[8] * z + q[9];
}

// ---- the mesh's neighbourhoods ---------------------------------------------------

static Vec3 corner(const Work &w, uint32_t t, int k) { return w.m.pos[w.m.tri[3 * t + k]]; }

static bool has_vertex(const Work &w, uint32_t t, uint32_t v)
{
    return w.m.tri[3 * t] == v || w.m.tri[3 * t + 1] == v || w.m.tri[3 * t + 2] == v;
}

// The vertices joined to v by an edge, ascending.
static std::vector<uint32_t> neighbours(const Work &w, uint32_t v)
{
    std::vector<uint32_t> out;
    for (uint32_t t : w.faces[v])
        for (int k = 0; k < 3; k++)
            if (w.m.tri[3 * t + k] != v)
                out.push_back(w.m.tri[3 * t + k]);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

static int shared_faces(const Work &w, uint32_t a, uint32_t b)
{
    int n = 0;
    for (uint32_t t : w.faces[a])
        n += has_vertex(w, t, b);
    return n;
}

static void remove_face(std::vector<uint32_t> &list, uint32_t t)
{
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}

// ---- set-up ---------------------------------------------------------------------

static void start(Work &w)
{
    size_t nv = w.m.pos.size(), nt = w.m.tri.size() / 3;
    w.quadric.assign(nv, Quadric{});
    w.faces.assign(nv, {});
    w.tri_alive.assign(nt, true);
    w.vert_alive.assign(nv, true);
    w.locked.assign(nv, false);
    w.stamp.assign(nv, 0);
    w.live_triangles = nt;
    for (uint32_t t = 0; t < nt; t++) {
        Vec3 fn = cross(corner(w, t, 1) - corner(w, t, 0), corner(w, t, 2) - corner(w, t, 0));
        float twice_area = length(fn);
        Vec3 n = normalize(fn);
        Quadric k = plane_quadric(n, -(double)dot(n, corner(w, t, 0)), 0.5 * twice_area);
        for (int c = 0; c < 3; c++) {
            add_to(w.quadric[w.m.tri[3 * t + c]], k);
            w.faces[w.m.tri[3 * t + c]].push_back(t);
        }
    }
    // Borders and edges of three or more faces are kept as they are.
    for (uint32_t v = 0; v < nv; v++)
        for (uint32_t u : neighbours(w, v))
            if (u > v && shared_faces(w, v, u) != 2)
                w.locked[v] = w.locked[u] = true;
}

// ---- candidates -----------------------------------------------------------------

static void push_edge(Work &w, uint32_t a, uint32_t b)
{
    if (a > b)
        std::swap(a, b);
    if (w.locked[a] || w.locked[b])
        return;
    Quadric q = w.quadric[a];
    add_to(q, w.quadric[b]);
    Vec3 at[3] = {w.m.pos[a], w.m.pos[b], lerp(w.m.pos[a], w.m.pos[b], 0.5f)};
    int best = 0;
    double cost = error_at(q, at[0]);
    for (int k = 1; k < 3; k++) {
        double c = error_at(q, at[k]);
        if (c < cost) {
            cost = c;
            best = k;
        }
    }
    w.queue.push(Candidate{cost, a, b, w.stamp[a], w.stamp[b], at[best], best});
}

// Every edge touching v or one of its neighbours is priced again: v moved,
// and its neighbours' links and faces changed with it.
static void reprice_around(Work &w, uint32_t v)
{
    std::vector<uint32_t> ring = neighbours(w, v);
    ring.push_back(v);
    std::sort(ring.begin(), ring.end());
    for (uint32_t u : ring)
        w.stamp[u]++;
    for (uint32_t u : ring)
        for (uint32_t x : neighbours(w, u))
            if (x > u || !std::binary_search(ring.begin(), ring.end(), x))
                push_edge(w, u, x);
}

// ---- collapse -------------------------------------------------------------------

// The link condition: an edge between two faces may go only if its ends share
// exactly the two opposite vertices, and something more than a flat pair of
// triangles is left.
static bool keeps_manifold(const Work &w, uint32_t a, uint32_t b)
{
    if (shared_faces(w, a, b) != 2)
        return false;
    std::vector<uint32_t> na = neighbours(w, a), nb = neighbours(w, b), both, either;
    std::set_intersection(na.begin(), na.end(), nb.begin(), nb.end(), std::back_inserter(both));
    std::set_union(na.begin(), na.end(), nb.begin(), nb.end(), std::back_inserter(either));
    return both.size() == 2 && either.size() >= 5;   // either holds a and b themselves
}

// No face that survives around `moved` may turn too far or fold flat.
static bool keeps_facing(const Work &w, uint32_t moved, uint32_t other, Vec3 to)
{
    for (uint32_t t : w.faces[moved]) {
        if (has_vertex(w, t, other))
            continue;   // dies with the edge
        Vec3 p[3], q[3];
        for (int k = 0; k < 3; k++) {
            p[k] = corner(w, t, k);
            q[k] = w.m.tri[3 * t + k] == moved ? to : p[k];
        }
        Vec3 before = cross(p[1] - p[0], p[2] - p[0]), after = cross(q[1] - q[0], q[2] - q[0]);
        if (dot(before, after) <= MIN_TURN_COS * length(before) * length(after))
            return false;
    }
    return true;
}

// b merges into a, which moves to `to` and takes the attributes of the end
// it was placed at.
static void collapse(Work &w, const Candidate &c)
{
    uint32_t a = c.a, b = c.b;
    MeshBuilder &m = w.m;
    m.pos[a] = c.to;
    if (c.end > 0) {
        float k = c.end == 1 ? 1.0f : 0.5f;
        m.nrm[a] = normalize(lerp(m.nrm[a], m.nrm[b], k));
        m.uv[2 * a] += (m.uv[2 * b] - m.uv[2 * a]) * k;
        m.uv[2 * a + 1] += (m.uv[2 * b + 1] - m.uv[2 * a + 1]) * k;
    }
    add_to(w.quadric[a], w.quadric[b]);
    std::vector<uint32_t> around_b = w.faces[b];
    for (uint32_t t : around_b) {
        if (has_vertex(w, t, a)) {
            w.tri_alive[t] = false;
            w.live_triangles--;
            for (int k = 0; k < 3; k++)
                if (m.tri[3 * t + k] != b)
                    remove_face(w.faces[m.tri[3 * t + k]], t);
        } else {
            for (int k = 0; k < 3; k++)
                if (m.tri[3 * t + k] == b)
                    m.tri[3 * t + k] = a;
            w.faces[a].push_back(t);
        }
    }
    std::sort(w.faces[a].begin(), w.faces[a].end());
    w.faces[b].clear();
    w.vert_alive[b] = false;
}

static bool still_priced(const Work &w, const Candidate &c)
{
    return w.vert_alive[c.a] && w.vert_alive[c.b] && w.stamp[c.a] == c.stamp_a && w.stamp[c.b] == c.stamp_b;
}

void mb_decimate(MeshBuilder &m, size_t target_triangles)
{
    Work w;
    w.m = m;
    start(w);
    for (uint32_t v = 0; v < w.m.pos.size(); v++)
        for (uint32_t u : neighbours(w, v))
            if (u > v)
                push_edge(w, v, u);
    while (w.live_triangles > target_triangles && !w.queue.empty()) {
        Candidate c = w.queue.top();
        w.queue.pop();
        if (!still_priced(w, c) || !keeps_manifold(w, c.a, c.b) || !keeps_facing(w, c.a, c.b, c.to) ||
            !keeps_facing(w, c.b, c.a, c.to))
            continue;
        collapse(w, c);
        reprice_around(w, c.a);
    }
    m = mb_keep_triangles(w.m, w.tri_alive);
}
