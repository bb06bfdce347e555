#include "particle.h"

GLuint particletex;

Particle setupParticle(float, float, float, float, float, float, float) { return Particle{}; }
void createParticle(Particle *, unsigned, float, float, float, float, float, float, float) {}
void drawParticle(float, float, float, float, float, float, float, Particle *) {}
void freeParticle(Particle *) {}
