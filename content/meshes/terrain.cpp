// The forest: a 600 by 600 unit height field of rolling, domain-warped hills
// with ridged crests, rising towards the rim into a ring of higher hills.
// Its surface lies between about 5 and 25 units below its own y = 0, where
// the camera and the balloon fly, so nothing ever flies through a hill.
#include "meshes.h"
#include "noise.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

// ---- shape --------------------------------------------------------------------
static const int GRID = 97;              // vertices along each side
static const float HALF = 300.0f;        // the sky box is 600 across
static const float BASE_Y = -13.0f;      // mean height of the forest floor
static const float TILES = 12.0f;        // forest picture repeats across the field
static const uint32_t SEED = 0x7e55a1u;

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

bool make_terrain(const std::string &path)
{
    MeshBuilder m;
    float step = 2.0f * HALF / (GRID - 1), e = 0.5f * step;
    for (int j = 0; j < GRID; j++)
        for (int i = 0; i < GRID; i++) {
            float x = -HALF + i * step, z = -HALF + j * step;
            Vec3 n = {height(x - e, z) - height(x + e, z), 2.0f * e, height(x, z - e) - height(x, z + e)};
            // The picture's top lies towards -z, away from a viewer at +z.
            mb_vertex(m, v3(x, height(x, z), z), n, (x + HALF) / (2.0f * HALF) * TILES,
                      (HALF - z) / (2.0f * HALF) * TILES);
        }
    for (int j = 0; j + 1 < GRID; j++)
        for (int i = 0; i + 1 < GRID; i++) {
            uint32_t a = j * GRID + i, b = a + 1, c = a + GRID + 1, d = a + GRID;
            mb_triangle_facing(m, a, d, c);
            mb_triangle_facing(m, a, c, b);
        }
    return mb_write_obj(m, path, "terrain: the forest, 600 units across");
}
