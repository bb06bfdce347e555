// The waving title logo, 0 to 33 s.
#include "nimbora.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

enum { GRID = 20, GRID_VERTICES = GRID * GRID, GRID_INDICES = 2400 };

// Allocates an empty record and its five arrays at their full size; null
// (with nothing left allocated) when memory runs out.
static Mesh3D *alloc_grid()
{
    Mesh3D *mesh = (Mesh3D *)calloc(1, sizeof(Mesh3D));
    if (!mesh)
        return nullptr;
    mesh->vertices = (float *)malloc(GRID_VERTICES * 3 * sizeof(float));
    mesh->normals = (float *)malloc(GRID_VERTICES * 3 * sizeof(float));
    mesh->colors = (float *)malloc(GRID_VERTICES * 4 * sizeof(float));
    mesh->texcoords = (float *)malloc(GRID_VERTICES * 2 * sizeof(float));
    mesh->indices = (uint32_t *)malloc(GRID_INDICES * sizeof(uint32_t));
    if (!mesh->vertices || !mesh->normals || !mesh->colors || !mesh->texcoords ||
        !mesh->indices) {
        free(mesh->vertices);
        free(mesh->normals);
        free(mesh->colors);
        free(mesh->texcoords);
        free(mesh->indices);
        free(mesh);
        return nullptr;
    }
    mesh->vertices_len = GRID_VERTICES * 3;
    mesh->normals_len = GRID_VERTICES * 3;
    mesh->colors_len = GRID_VERTICES * 4;
    mesh->texcoords_len = GRID_VERTICES * 2;
    mesh->indices_len = GRID_INDICES;
    return mesh;
}

// A 20 x 20 grid, vertex 20 * row + col. The texture coordinates are
// transposed (s follows the row) and the rows are 4/3 apart, so after the
// draw's two turns the picture lies upright with a 4:3 shape. Without memory
// the logo stays null and draws nothing.
void initcanvas()
{
    logo = alloc_grid();
    if (!logo) {
        printf("logo: out of memory for the logo grid\n");
        return;
    }
    for (int col = 0; col < GRID; col++)
        for (int row = 0; row < GRID; row++) {
            int v = GRID * row + col;
            logo->vertices[3 * v] = 0.082f * col;
            logo->vertices[3 * v + 1] = (float)((double)(0.082f * row) * (4.0 / 3.0));
            logo->vertices[3 * v + 2] = -2;
            logo->normals[3 * v] = 0.05f * col;
            logo->normals[3 * v + 1] = 0.05f * row;
            logo->normals[3 * v + 2] = -1;
            for (int c = 0; c < 4; c++)
                logo->colors[4 * v + c] = 1.0f;
            logo->texcoords[2 * v] = row / 20.0f;
            logo->texcoords[2 * v + 1] = col / 20.0f;
        }
    int n = 0;
    for (int col = 0; col < GRID - 1; col++)
        for (int row = 0; row < GRID - 1; row++) {
            uint32_t b = GRID * row + col;
            uint32_t cell[6] = {b, b + 20, b + 1, b + 1, b + 21, b + 20};
            for (uint32_t index : cell)
                logo->indices[n++] = index;
        }
    logo->indices_len = n;
}

// Rewrites the grid's depth (and the normals' z with it) as the product of
// two cosine waves travelling with the phase.
static void wave_grid(float phase)
{
    for (int col = 0; col < GRID; col++)
        for (int row = 0; row < GRID; row++) {
            int v = GRID * row + col;
            double a = cos((float)(col / 2.0f + phase));
            double b = cos((float)(row / 2.0f + phase));
            float h = (float)(a * b / 8 - 1.8);
            logo->vertices[3 * v + 2] = h;
            logo->normals[3 * v + 2] = 1 + h;
        }
}

void drawlogo(double start, double now)
{
    // The alpha of 0 reaches the frame from the next clear on.
    glClearColor(0.42f, 0.5f, 0.55f, 0.0f);
    float phase = (float)((now - start) / 5 * 4);
    if (logo)
        wave_grid(phase);
    glPushMatrix();
    glTranslatef((float)(phase / -40.0 - 1.08), (float)(phase / -40.0 - 0.8), -3);
    glScalef((float)(1 + phase / 40.0), (float)(1 + phase / 40.0), 1);
    glRotatef(180, 1, 0, 0);
    glRotatef(-90, 0, 0, 1);
    bind_and_draw(logo, logotex);
    glPopMatrix();
}
