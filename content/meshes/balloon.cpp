// The balloon: a pear-shaped envelope of 16 scalloped gores, a crown vent, a
// burner ring at the mouth, a wicker basket on eight cables, and two thruster
// pods on the envelope's flanks whose exits are where the particle jets
// start. About a unit tall, the envelope 0.9 across; +y up, flying along +z
// (the jets blow backwards, along -z).
//
// The explosion lifts the triangles in file order, one after another at a
// fixed pace, so the order is the burst: the envelope tears open on the side
// the burst scene turns towards the viewer, more tears break out round it,
// and it comes apart in small pieces.
#include "cameras.h"
#include "cue_sheet.h"
#include "fmath.h"
#include "meshes.h"
#include "noise.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

// ---- shape --------------------------------------------------------------------
static const int GORES = 16, SEGMENTS = GORES * 4;
// As many triangles as the burst frees over its row.
static const int MAX_TRIANGLES = (int)std::lround(cue_length("explode_balloon") * BURST_TRIANGLES_PER_S);
static const float CREST_Y = 0.36f, CREST_R = 0.44f;   // the round upper part
static const float MOUTH_Y = -0.24f, MOUTH_R = 0.13f;
static const float VENT_R = 0.07f;
static const Vec3 JET_LEFT = {0.4f, 0.1f, 0.1f}, JET_RIGHT = {-0.31f, -0.09f, -0.25f};
static const Vec3 JET_DIR = {0.02f, -0.07f, -0.2f};   // where the jets blow
static const float BASKET_HALF = 0.11f, BASKET_TOP = -0.40f, BASKET_BOTTOM = -0.52f;

// Texture layout: the envelope takes v 0.3 (mouth) to 1 (crown) and u runs
// 0..8 round it, one unit per pair of gores; the band v < 0.25 holds the
// basket's wicker (u 0..0.5) and the metal of pods, ring and cables (u 0.5..1).
static const float V_MOUTH = 0.3f, V_CROWN = 1.0f;

// Radius of the envelope's profile at height y (y from MOUTH_Y to the crown).
static float profile_r(float y)
{
    if (y >= CREST_Y) {
        float d = y - CREST_Y;
        return std::sqrt(std::max(CREST_R * CREST_R - d * d, 0.0f));
    }
    float t = (CREST_Y - y) / (CREST_Y - MOUTH_Y);
    return MOUTH_R + (CREST_R - MOUTH_R) * std::pow(1.0f - std::pow(t, 1.6f), 0.7f);
}

// A point of the envelope: ring parameter s (0 crown vent .. 1 mouth) and
// angle index k (0..SEGMENTS, four per gore); the gores bulge between tapes.
static Vec3 envelope_point(float s, float k)
{
    float y_vent = CREST_Y + std::sqrt(CREST_R * CREST_R - VENT_R * VENT_R);
    // Even spacing along the profile: the upper part by angle, the lower by height.
    float y;
    float split = 0.42f;   // share of the rings on the round upper part
    if (s < split) {
        float a0 = std::asin(VENT_R / CREST_R), a = a0 + (PI * 0.5f - a0) * (s / split);
        y = CREST_Y + CREST_R * std::cos(a);
    } else {
        y = CREST_Y + (MOUTH_Y - CREST_Y) * ((s - split) / (1.0f - split));
    }
    if (s <= 0.0f)
        y = y_vent;
    float gore_t = std::fmod(k, 4.0f) / 4.0f;
    float r = profile_r(y) * (1.0f + 0.03f * std::sin(PI * gore_t));
    float phi = 2.0f * PI * k / SEGMENTS;
    return {r * std::sin(phi), y, r * std::cos(phi)};
}

static void add_envelope(MeshBuilder &m, int rings)
{
    uint32_t base = (uint32_t)m.pos.size();
    float e = 1e-3f;
    for (int j = 0; j <= rings; j++) {
        float s = (float)j / rings;
        for (int k = 0; k <= SEGMENTS; k++) {
            Vec3 p = envelope_point(s, (float)k);
            Vec3 ds = envelope_point(std::min(s + e, 1.0f), (float)k) - envelope_point(std::max(s - e, 0.0f), (float)k);
            Vec3 dk = envelope_point(s, k + 0.01f) - envelope_point(s, k - 0.01f);
            Vec3 n = normalize(cross(dk, ds));
            if (dot(n, v3(p.x, 0.0f, p.z)) < 0.0f && s > 0.0f)
                n = -n;
            if (s <= 0.0f)
                n = normalize(v3(p.x, 0.6f, p.z));
            mb_vertex(m, p, n, 8.0f * k / SEGMENTS, V_CROWN - (V_CROWN - V_MOUTH) * s);
        }
    }
    mb_grid_facing(m, base, rings, SEGMENTS);
    // The crown vent: a shallow cap over the top ring.
    float y_vent = envelope_point(0.0f, 0.0f).y;
    for (int k = 0; k < SEGMENTS; k++) {
        uint32_t c = mb_vertex(m, v3(0.0f, y_vent + 0.012f, 0.0f), v3(0, 1, 0), 8.0f * (k + 0.5f) / SEGMENTS, V_CROWN);
        mb_triangle_facing(m, c, base + k, base + k + 1);
    }
}

// The burner ring round the mouth, in ring_steps pieces of 8 triangles, and
// the cables down to the basket.
static void add_rigging(MeshBuilder &m, int ring_steps)
{
    std::vector<Vec3> ring;
    std::vector<float> rr;
    for (int k = 0; k <= ring_steps; k++) {
        float a = 2.0f * PI * k / ring_steps;
        ring.push_back(v3(MOUTH_R * std::sin(a), MOUTH_Y - 0.004f, MOUTH_R * std::cos(a)));
        rr.push_back(0.008f);
    }
    add_tube(m, ring, rr, rr, v3(0, 1, 0), TubeStyle{4, 0.5f, 0.2f, false});
    for (int c = 0; c < 8; c++) {
        float a = 2.0f * PI * (c + 0.5f) / 8;
        Vec3 top = {MOUTH_R * std::sin(a), MOUTH_Y - 0.004f, MOUTH_R * std::cos(a)};
        // Onto the basket's rim, where the ray at angle a meets the square.
        float reach = BASKET_HALF * 0.95f / std::max(std::fabs(std::sin(a)), std::fabs(std::cos(a)));
        Vec3 bottom = {reach * std::sin(a), BASKET_TOP + 0.005f, reach * std::cos(a)};
        std::vector<Vec3> path = {top, lerp(top, bottom, 0.5f), bottom};
        std::vector<float> r = {0.004f, 0.004f, 0.004f};
        add_tube(m, path, r, r, v3(1, 0, 0), TubeStyle{3, 0.5f, 0.2f, false});
    }
}

// A wicker basket: outer walls, inner walls, the rim and the floor.
static void add_basket(MeshBuilder &m)
{
    float h = BASKET_HALF, hi = BASKET_HALF - 0.012f, top = BASKET_TOP, bot = BASKET_BOTTOM;
    for (int side = 0; side < 4; side++) {
        float a = PI * 0.5f * side;
        Vec3 out = {std::sin(a), 0.0f, std::cos(a)}, along = {std::cos(a), 0.0f, -std::sin(a)};
        for (int inner = 0; inner < 2; inner++) {
            float d = inner ? hi : h;
            Vec3 n = inner ? -out : out;
            Vec3 c = out * d;
            float w = d;
            uint32_t p0 = mb_vertex(m, c - along * w + v3(0, bot, 0), n, 0.0f, 0.0f);
            uint32_t p1 = mb_vertex(m, c + along * w + v3(0, bot, 0), n, 0.5f, 0.0f);
            uint32_t p2 = mb_vertex(m, c + along * w + v3(0, top, 0), n, 0.5f, 0.25f);
            uint32_t p3 = mb_vertex(m, c - along * w + v3(0, top, 0), n, 0.0f, 0.25f);
            mb_triangle_facing(m, p0, p1, p2);
            mb_triangle_facing(m, p0, p2, p3);
        }
        // The rim between the outer and inner wall tops.
        uint32_t r0 = mb_vertex(m, out * h - along * h + v3(0, top, 0), v3(0, 1, 0), 0.0f, 0.24f);
        uint32_t r1 = mb_vertex(m, out * h + along * h + v3(0, top, 0), v3(0, 1, 0), 0.5f, 0.24f);
        uint32_t r2 = mb_vertex(m, out * hi + along * hi + v3(0, top, 0), v3(0, 1, 0), 0.5f, 0.22f);
        uint32_t r3 = mb_vertex(m, out * hi - along * hi + v3(0, top, 0), v3(0, 1, 0), 0.0f, 0.22f);
        mb_triangle_facing(m, r0, r1, r2);
        mb_triangle_facing(m, r0, r2, r3);
    }
    for (int inner = 0; inner < 2; inner++) {   // floor, seen from below and from inside
        float y = inner ? bot + 0.01f : bot, d = inner ? hi : h;
        Vec3 n = inner ? v3(0, 1, 0) : v3(0, -1, 0);
        uint32_t a = mb_vertex(m, v3(-d, y, -d), n, 0.0f, 0.0f), b = mb_vertex(m, v3(d, y, -d), n, 0.5f, 0.0f);
        uint32_t c = mb_vertex(m, v3(d, y, d), n, 0.5f, 0.25f), e = mb_vertex(m, v3(-d, y, d), n, 0.0f, 0.25f);
        mb_triangle_facing(m, a, b, c);
        mb_triangle_facing(m, a, c, e);
    }
}

// A thruster pod whose bell opens at exit, blowing along dir, held to the
// envelope by a strut.
static void add_pod(MeshBuilder &m, Vec3 exit, Vec3 dir)
{
    const float len = 0.15f, body_r = 0.034f, bell_r = 0.046f;
    std::vector<Vec3> path;
    std::vector<float> r;
    for (int i = 0; i <= 12; i++) {
        float t = (float)i / 12;   // 0 at the rounded back, 1 at the exit
        path.push_back(exit - dir * (len * (1.0f - t)));
        float rad;
        if (t < 0.25f)
            rad = body_r * std::sqrt(std::max(1.0f - std::pow(1.0f - t / 0.25f, 2.0f), 0.0f));
        else if (t < 0.75f)
            rad = body_r;
        else
            rad = body_r + (bell_r - body_r) * std::pow((t - 0.75f) / 0.25f, 2.0f);
        r.push_back(rad);
    }
    add_tube(m, path, r, r, v3(0, 1, 0), TubeStyle{14, 0.5f, 1.5f, true});
    // Strut from the pod's middle to the envelope's surface.
    Vec3 mid = exit - dir * (len * 0.55f);
    Vec3 radial = normalize(v3(mid.x, 0.0f, mid.z));
    float inner = profile_r(mid.y) - 0.01f;
    Vec3 anchor = v3(radial.x * inner, mid.y + 0.05f, radial.z * inner);
    std::vector<Vec3> strut = {mid, anchor};
    std::vector<float> sr = {0.012f, 0.016f};
    add_tube(m, strut, sr, sr, dir, TubeStyle{6, 0.5f, 1.0f, false});
}

// Moves every u of the hardware into the metal patch (u 0.5..1, v 0..0.25).
static void into_metal_patch(MeshBuilder &m, size_t from)
{
    for (size_t i = from; i < m.pos.size(); i++) {
        float u = m.uv[2 * i], v = m.uv[2 * i + 1];
        m.uv[2 * i] = 0.5f + 0.5f * (u - std::floor(u));
        m.uv[2 * i + 1] = 0.02f + 0.21f * (v - std::floor(v));
    }
}

// ---- the burst's order ------------------------------------------------------
// The burst scene shows the balloon from its +x side, turning it a little over
// the scene (VIEW, the direction to the viewer halfway through). The tears
// run through it along the view: the pieces before and behind one place on
// screen leave together, so every hole shows the gate behind the balloon.
// The first tear opens at the middle of the envelope's face; the others
// break out round it, later the further they are from it, so the tearing
// spreads from many places.
static const Vec3 VIEW = {0.985f, 0.0f, 0.174f};
static const Vec3 ACROSS_VIEW = {-0.174f, 0.0f, 0.985f};
static const float FIRST_TEAR_Y = 0.22f;
static const int TEARS = 10;
static const float TRIANGLES_PER_PIECE = 10.0f;

static Vec3 centroid(const MeshBuilder &m, size_t t)
{
    return (m.pos[m.tri[3 * t]] + m.pos[m.tri[3 * t + 1]] + m.pos[m.tri[3 * t + 2]]) * (1.0f / 3.0f);
}

// Where a point lies on screen: across and up, the view's depth left out.
static Vec3 on_screen(Vec3 c) { return v3(dot(c, ACROSS_VIEW), c.y, 0.0f); }

// When a point tears, in units of tear length: from the nearest tear, each
// tear opening as late as its distance from the first.
static float tear_time(Vec3 c, const std::vector<Vec3> &tears)
{
    float best = 1e9f;
    for (size_t i = 0; i < tears.size(); i++) {
        float opens = i ? 0.1f + 0.5f * length(tears[i] - tears[0]) : 0.0f;
        best = std::min(best, opens + length(on_screen(c) - tears[i]));
    }
    return best;
}
// Burst order within triangles [from, to): the triangles are grouped into
// small pieces of neighbours (cells round seeds picked among them); the
// pieces leave in the order the tears reach them, ragged, so that pieces next
// to each other leave at different moments and rise apart. Inside a piece
// the triangles leave from one side across to the other: each piece is freed
// over a few frames, and its first side rises ahead of the rest, so it turns
// over as it flies.
static void sort_for_burst(MeshBuilder &m, size_t from, size_t to, uint64_t seed)
{
    size_t n = to - from;
    if (n == 0)
        return;
    Rng rng = rng_make(seed);
    std::vector<Vec3> tears = {v3(0.0f, FIRST_TEAR_Y, 0.0f)};
    while ((int)tears.size() < TEARS) {   // over the envelope's outline on screen
        float y = rng_range(rng, MOUTH_Y + 0.05f, CREST_Y + 0.3f);
        float half = profile_r(std::min(y, CREST_Y + CREST_R - 0.01f));
        tears.push_back(v3(rng_range(rng, -0.8f, 0.8f) * half, y, 0.0f));
    }
    size_t pieces = std::max<size_t>(1, (size_t)(n / TRIANGLES_PER_PIECE));
    std::vector<Vec3> seeds;
    for (size_t i = 0; i < pieces; i++)
        seeds.push_back(centroid(m, from + (size_t)(rng_float(rng) * n) % n));
    std::vector<size_t> piece_of(n);
    for (size_t t = 0; t < n; t++) {
        Vec3 c = centroid(m, from + t);
        float best = 1e9f;
        for (size_t i = 0; i < pieces; i++) {
            Vec3 d = c - seeds[i];
            float dd = dot(d, d);
            if (dd < best)
                best = dd, piece_of[t] = i;
        }
    }
    // Each piece: when it leaves (its seed's tear time, made ragged), and the
    // direction its triangles leave along.
    std::vector<float> leaves(pieces);
    std::vector<Vec3> across(pieces);
    for (size_t i = 0; i < pieces; i++) {
        leaves[i] = tear_time(seeds[i], tears) + 0.12f * rng_float(rng);
        float a = rng_range(rng, 0.0f, 2.0f * PI);
        across[i] = v3(dcos(a), dsin(a) * 0.8f, dsin(a) * 0.6f);
    }
    std::vector<std::pair<std::pair<float, float>, size_t>> key;
    for (size_t t = 0; t < n; t++) {
        size_t p = piece_of[t];
        key.push_back({{leaves[p], dot(centroid(m, from + t), across[p])}, from + t});
    }
    std::stable_sort(key.begin(), key.end(),
                     [](const std::pair<std::pair<float, float>, size_t> &a,
                        const std::pair<std::pair<float, float>, size_t> &b) { return a.first < b.first; });
    std::vector<uint32_t> tri;
    for (auto &k : key)
        for (int c = 0; c < 3; c++)
            tri.push_back(m.tri[3 * k.second + c]);
    std::copy(tri.begin(), tri.end(), m.tri.begin() + 3 * from);
}

bool make_balloon(const std::string &path)
{
    MeshBuilder pods, basket, rigging;
    Vec3 dir = normalize(JET_DIR);
    add_pod(pods, JET_LEFT, dir);
    add_pod(pods, JET_RIGHT, dir);
    into_metal_patch(pods, 0);
    add_basket(basket);
    add_rigging(rigging, 24);
    // The envelope takes what the budget leaves in whole rings of 128
    // triangles (and a 64-triangle vent); the burner ring takes the rest, in
    // pieces of 8, so the balloon lands within 8 triangles of the limit.
    size_t hardware = mb_triangle_count(pods) + mb_triangle_count(basket) + mb_triangle_count(rigging);
    int rings = (int)((MAX_TRIANGLES - hardware - SEGMENTS) / (2 * SEGMENTS));
    size_t envelope = (size_t)rings * 2 * SEGMENTS + SEGMENTS;
    rigging = MeshBuilder();
    add_rigging(rigging, 24 + (int)((MAX_TRIANGLES - hardware - envelope) / 8));
    into_metal_patch(rigging, 0);
    // The envelope and pods burst first; then the basket, so that it is well
    // away before the scene ends; the thin ring and cables last.
    MeshBuilder m;
    add_envelope(m, rings);
    mb_append(m, pods);
    size_t shell = mb_triangle_count(m);
    sort_for_burst(m, 0, shell, 7101u);
    mb_append(m, basket);
    sort_for_burst(m, shell, mb_triangle_count(m), 7102u);
    size_t with_basket = mb_triangle_count(m);
    mb_append(m, rigging);
    sort_for_burst(m, with_basket, mb_triangle_count(m), 7103u);
    return mb_write_obj(m, path, "balloon: envelope, pods, rigging and basket; triangles in burst order");
}
