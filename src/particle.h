// Particle jets: streams of 200 point sprites flying from a start point to
// scattered end points.
#pragma once
#include <cstdint>
#include "glapi.h"

enum { PARTICLE_COUNT = 200 };

struct Particle {
    int32_t count;        // 200, the number of points drawn
    float *starts;        // x, y, z per particle: start of the current flight
    float *positions;     // x, y, z per particle: the point draw's vertices
    float *ends;          // x, y, z per particle: end of the current flight
    uint32_t *indices;    // entry i holds i
    float *births;        // demo time at which the current flight began
    float *lifetimes;     // duration of the current flight, in [0, 0.3)
};

extern GLuint particletex;  // the sprite every jet draws with

// The sprites' size in pixels is that of a picture of PICTURE_LINES lines;
// a picture drawn at another height scales it by picture_scale (its height
// over PICTURE_LINES, 1 at the demo's own size), so they cover the same
// share of the picture at any size.
enum { PICTURE_LINES = 768 };
extern float picture_scale;

// The arrays belong to the record; freeParticle releases them.
Particle setupParticle(float time, float sx, float sy, float sz, float ex, float ey, float ez);
void createParticle(Particle *jet, unsigned i, float time, float sx, float sy, float sz,
                    float ex, float ey, float ez);
void drawParticle(float now, float sx, float sy, float sz, float ex, float ey, float ez,
                  Particle *jet);
void freeParticle(Particle *jet);
