#include "poligonexplode.h"

ExplodedTriangle *generateFromMesh(const Mesh3D *) { return nullptr; }
void explodeTriangles(ExplodedTriangle *, int32_t, float) {}
