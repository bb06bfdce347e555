// Particle jets: each particle flies in a straight line from the jet's start
// point to a scattered end point of its own and is restarted when done.
#include "particle.h"

#include <cstdio>
#include <cstdlib>

#include "manifest.h"
#include "texture.h"

// ---- the jets' shared state ----
GLuint particletex;  // the sprite of every jet; each setup loads it anew
float picture_scale = 1;  // set by whoever sizes the picture

#define NIMBORA_SPRITE_PATH(global, file, recipe) "data/" file
static const char SPRITE_PATH[] = NIMBORA_SPRITES(NIMBORA_SPRITE_PATH);

void createParticle(Particle *jet, unsigned i, float time, float sx, float sy, float sz,
                    float ex, float ey, float ez)
{
    float *start = &jet->starts[3 * i], *pos = &jet->positions[3 * i], *end = &jet->ends[3 * i];
    start[0] = pos[0] = sx;
    start[1] = pos[1] = sy;
    start[2] = pos[2] = sz;
    // Four draws from the one shared, unseeded sequence, in this order.
    end[0] = (float)(ex + drand48() / 10);
    end[1] = (float)(ey + drand48() / 10);
    end[2] = (float)(ez + drand48() / 10);
    jet->indices[i] = i;
    jet->births[i] = time;
    jet->lifetimes[i] = (float)(0.3 * drand48());
}

// Without memory the jet has count 0 and null arrays: it draws nothing and
// freeing it is harmless.
Particle setupParticle(float time, float sx, float sy, float sz, float ex, float ey, float ez)
{
    particletex = loadPNGTexture(SPRITE_PATH);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    Particle jet = {};
    jet.starts = (float *)malloc(PARTICLE_COUNT * 3 * sizeof(float));
    jet.positions = (float *)malloc(PARTICLE_COUNT * 3 * sizeof(float));
    jet.ends = (float *)malloc(PARTICLE_COUNT * 3 * sizeof(float));
    jet.indices = (uint32_t *)malloc(PARTICLE_COUNT * sizeof(uint32_t));
    jet.births = (float *)malloc(PARTICLE_COUNT * sizeof(float));
    jet.lifetimes = (float *)malloc(PARTICLE_COUNT * sizeof(float));
    if (!jet.starts || !jet.positions || !jet.ends || !jet.indices || !jet.births ||
        !jet.lifetimes) {
        printf("particle: out of memory for a jet\n");
        freeParticle(&jet);
        return Particle{};
    }
    jet.count = PARTICLE_COUNT;
    for (unsigned i = 0; i < PARTICLE_COUNT; i++)
        createParticle(&jet, i, time, sx, sy, sz, ex, ey, ez);
    return jet;
}

void drawParticle(float now, float sx, float sy, float sz, float ex, float ey, float ez,
                  Particle *jet)
{
    if (jet->count == 0)
        return;  // a jet whose setup ran out of memory
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_POINT_SPRITE);
    glPointSize(9 * picture_scale);
    glBindTexture(GL_TEXTURE_2D, particletex);
    for (unsigned i = 0; i < PARTICLE_COUNT; i++) {
        float m = (now - jet->births[i]) / jet->lifetimes[i];  // the share of the flight done
        for (int c = 0; c < 3; c++) {
            float start = jet->starts[3 * i + c];
            jet->positions[3 * i + c] = (jet->ends[3 * i + c] - start) * m + start;
        }
        if (m > 1)
            createParticle(jet, i, now, sx, sy, sz, ex, ey, ez);
    }
    glVertexPointer(3, GL_FLOAT, 0, jet->positions);
    glDrawElements(GL_POINTS, jet->count, GL_UNSIGNED_INT, jet->indices);
    glDisable(GL_POINT_SPRITE);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void freeParticle(Particle *jet)
{
    free(jet->positions);
    free(jet->starts);
    free(jet->ends);
    free(jet->indices);
    free(jet->births);
    free(jet->lifetimes);
}
