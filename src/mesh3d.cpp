#include "mesh3d.h"

Mesh3D *loadOBJ(const char *) { return nullptr; }
void drawMesh3D(Mesh3D *) {}
void freeMesh3D(Mesh3D *) {}
void changeMeshColor(Mesh3D *, float, float, float, float) {}
float *loadMonsterAttrib() { return nullptr; }
