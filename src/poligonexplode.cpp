// A mesh cut into free triangles, each kept as its centre and the offsets of
// its corners, so that moving the centre moves the whole triangle.
#include "poligonexplode.h"

#include <cstdio>
#include <cstdlib>

#include "glapi.h"

static_assert(sizeof(ExplodedTriangle) == 30 * sizeof(float),
              "the draw hands GL pointers into 30-float records");

// Null for a null mesh, one without normals or texture coordinates for the
// vertex numbers its faces use, or when memory runs out: the explosion then
// draws nothing.
ExplodedTriangle *generateFromMesh(const Mesh3D *mesh)
{
    if (!mesh)
        return nullptr;
    int count = mesh->indices_len / 3;
    for (int i = 0; i < count * 3; i++) {
        int64_t v = mesh->indices[i];
        if (3 * v + 2 >= mesh->vertices_len || 3 * v + 2 >= mesh->normals_len ||
            2 * v + 1 >= mesh->texcoords_len) {
            printf("poligonexplode: the mesh's vertex %lld lacks a position, normal or "
                   "texture coordinate\n", (long long)v);
            return nullptr;
        }
    }
    // 40 bytes per index: 120 per triangle, one record each.
    ExplodedTriangle *records = (ExplodedTriangle *)malloc((size_t)mesh->indices_len * 40);
    if (!records) {
        printf("poligonexplode: out of memory for the triangles\n");
        return nullptr;
    }
    for (int k = 0; k < count; k++) {
        ExplodedTriangle *r = &records[k];
        float corner[3][3];
        for (int j = 0; j < 3; j++) {
            uint32_t v = mesh->indices[3 * k + j];
            for (int c = 0; c < 3; c++) {
                corner[j][c] = mesh->vertices[3 * v + c];
                r->normals[3 * j + c] = mesh->normals[3 * v + c];
            }
            r->texcoords[2 * j] = mesh->texcoords[2 * v];
            r->texcoords[2 * j + 1] = mesh->texcoords[2 * v + 1];
        }
        for (int c = 0; c < 3; c++)
            r->centre[c] = ((corner[0][c] + corner[1][c]) + corner[2][c]) / 3;
        for (int j = 0; j < 3; j++)
            for (int c = 0; c < 3; c++)
                r->offsets[3 * j + c] = r->centre[c] - corner[j][c];
    }
    return records;
}

// Triangle p starts to rise once amount passes p, by (amount - p) / 3500 on
// every call: the rise accumulates per frame.
void explodeTriangles(ExplodedTriangle *records, int32_t count, float amount)
{
    static const GLuint corner_order[3] = {0, 1, 2};
    if (!records)
        return;
    glDisableClientState(GL_COLOR_ARRAY);
    for (int32_t p = 0; p < count; p++) {
        ExplodedTriangle *r = &records[p];
        if (amount > (float)p)
            r->centre[1] = (float)(r->centre[1] + (double)(amount - (float)p) / 3500);
        // Static, so the vertex pointer left behind never dangles.
        static float corners[9];
        for (int j = 0; j < 3; j++)
            for (int c = 0; c < 3; c++)
                corners[3 * j + c] = r->centre[c] - r->offsets[3 * j + c];
        glVertexPointer(3, GL_FLOAT, 0, corners);
        glNormalPointer(GL_FLOAT, 0, r->normals);
        glTexCoordPointer(2, GL_FLOAT, 0, r->texcoords);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, corner_order);
    }
    glEnableClientState(GL_COLOR_ARRAY);
}
