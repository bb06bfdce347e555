// Mesh3D, the OBJ reader and the movement weights reader.
//
// The OBJ subset read here: "v x y z", "vt s t", "vn x y z" and triangular
// "f a b c" lines, one texture coordinate and one normal line for every vertex
// line, in the same order, so that one vertex number addresses all arrays.
// Only the vertex number of a face field ("12", "12/5/7", "12//7") is used.
#include "mesh3d.h"

#include "glapi.h"
#include "manifest.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- module globals ---------------------------------------------------------
// None: every routine works on the record or the file it is given.

// Lines are read in pieces of at most 199 characters; a longer line gives
// several pieces, and each piece is taken as a line of its own.
enum { OBJ_LINE_BYTES = 200, ATTRIB_LINE_BYTES = 20 };
static const char ATTRIB_PATH[] = "data/" NIMBORA_WEIGHTS_FILE;

// Face fields that are no positive vertex number are stored as this marker,
// which no vertex count reaches, so the check after reading refuses them.
static const uint32_t BAD_ENTRY = UINT32_MAX;

enum LineKind { LINE_OTHER, LINE_COMMENT, LINE_VERTEX, LINE_TEXCOORD, LINE_FACE, LINE_NORMAL };

// The order of the tests matters: "f" is a face whatever follows it, and a
// "v" followed by anything but a space, "t" or "n" is ignored.
static LineKind classify(const char *line)
{
    if (line[0] == '#') return LINE_COMMENT;
    if (line[0] == 'v' && line[1] == ' ') return LINE_VERTEX;
    if (line[0] == 'v' && line[1] == 't') return LINE_TEXCOORD;
    if (line[0] == 'f') return LINE_FACE;
    if (line[0] == 'v' && line[1] == 'n') return LINE_NORMAL;
    return LINE_OTHER;
}

// Appends one float, growing the array by exactly one element. False when
// memory runs out (the array is then left as it was).
static bool push_float(float **array, int32_t *len, float value)
{
    if (*len == INT32_MAX) return false;
    float *grown = (float *)realloc(*array, ((size_t)*len + 1) * sizeof(float));
    if (!grown) return false;
    *array = grown;
    grown[*len] = value;
    *len += 1;
    return true;
}

static bool push_index(uint32_t **array, int32_t *len, uint32_t value)
{
    if (*len == INT32_MAX) return false;
    uint32_t *grown = (uint32_t *)realloc(*array, ((size_t)*len + 1) * sizeof(uint32_t));
    if (!grown) return false;
    *array = grown;
    grown[*len] = value;
    *len += 1;
    return true;
}

// The 0-based vertex number of a face field: its leading decimal integer
// (after blanks and a plus sign, as strtoll reads it) minus one. 0, negative
// (relative) numbers and garbage give BAD_ENTRY. Read with from_chars, not
// strtoll: a newer glibc's headers turn strtoll into a symbol older glibcs
// lack (GLIBC_2.38), and the demo must run on those.
static uint32_t face_entry(const char *field)
{
    while (isspace((unsigned char)*field)) field++;
    if (*field == '+' && field[1] != '-') field++;
    long long n = 0;
    std::from_chars_result r = std::from_chars(field, field + strlen(field), n);
    if (r.ec != std::errc() || n < 1 || n > (long long)UINT32_MAX - 1) return BAD_ENTRY;
    return (uint32_t)(n - 1);
}

// Cuts a line into its values (fields after the keyword). Missing values are
// given as null, so the caller fills them with 0 and the arrays stay parallel.
static void cut_fields(char *line, const char **values, int count)
{
    char *save = nullptr;
    strtok_r(line, " \n", &save);  // the keyword
    for (int i = 0; i < count; i++) values[i] = strtok_r(nullptr, " \n", &save);
}

static float number(const char *field) { return field ? strtof(field, nullptr) : 0.0f; }

// Stores one handled line. False when memory runs out.
static bool store_line(Mesh3D *m, LineKind kind, char *line)
{
    const char *v[3];
    switch (kind) {
    case LINE_VERTEX:
        cut_fields(line, v, 3);
        for (int i = 0; i < 3; i++)
            if (!push_float(&m->vertices, &m->vertices_len, number(v[i])) ||
                !push_float(&m->colors, &m->colors_len, 1.0f))
                return false;
        return push_float(&m->colors, &m->colors_len, 1.0f);
    case LINE_TEXCOORD:
        cut_fields(line, v, 2);
        return push_float(&m->texcoords, &m->texcoords_len, number(v[0])) &&
               push_float(&m->texcoords, &m->texcoords_len, number(v[1]));
    case LINE_NORMAL:
        cut_fields(line, v, 3);
        for (int i = 0; i < 3; i++)
            if (!push_float(&m->normals, &m->normals_len, number(v[i]))) return false;
        return true;
    case LINE_FACE:
        // A missing field is vertex 0: the triangle stays whole but degenerate.
        cut_fields(line, v, 3);
        for (int i = 0; i < 3; i++)
            if (!push_index(&m->indices, &m->indices_len, v[i] ? face_entry(v[i]) : 0)) return false;
        return true;
    default:
        return true;
    }
}

// The first triangle with an entry that some vertex array does not cover, or
// -1 when all are drawable; *entry is that entry (BAD_ENTRY for a field that
// gives no vertex number).
static int32_t first_bad_triangle(const Mesh3D *m, uint32_t *entry)
{
    uint32_t nv = (uint32_t)m->vertices_len / 3;
    uint32_t nn = (uint32_t)m->normals_len / 3;
    uint32_t nt = (uint32_t)m->texcoords_len / 2;
    for (int32_t i = 0; i < m->indices_len; i++) {
        uint32_t e = m->indices[i];
        if (e == BAD_ENTRY || e >= nv || e >= nn || e >= nt) {
            *entry = e;
            return i / 3;
        }
    }
    return -1;
}

// The line number (from 1) of the given face, counted as the reader counts
// faces: the file is read again from the start in the same pieces.
static long face_line_number(FILE *fp, int32_t face)
{
    char line[OBJ_LINE_BYTES];
    long lineno = 1;
    int32_t faces = 0;
    rewind(fp);
    while (fgets(line, sizeof line, fp)) {
        if (classify(line) == LINE_FACE && faces++ == face) return lineno;
        if (strchr(line, '\n')) lineno++;
    }
    return 0;
}

Mesh3D *loadOBJ(const char *path)
{
    FILE *fp = fopen(path, "r");
    if (!fp) return nullptr;
    Mesh3D *m = (Mesh3D *)calloc(1, sizeof(Mesh3D));
    if (!m) goto error;

    char line[OBJ_LINE_BYTES];
    while (fgets(line, sizeof line, fp))
        if (!store_line(m, classify(line), line)) goto error;
    if (ferror(fp)) goto error;

    {
        uint32_t entry = 0;
        int32_t bad = first_bad_triangle(m, &entry);
        if (bad >= 0) {
            // One line, and the mesh is dropped: drawing it would read
            // outside its arrays.
            long lineno = face_line_number(fp, bad);
            if (entry == BAD_ENTRY)
                printf("mesh3d: cannot read %s: line %ld: face field is not a vertex number from 1 up\n",
                       path, lineno);
            else
                printf("mesh3d: cannot read %s: line %ld: face uses vertex %lu, but there are %ld "
                       "vertices, %ld normals and %ld texture coordinates\n",
                       path, lineno, (unsigned long)entry + 1, (long)(m->vertices_len / 3),
                       (long)(m->normals_len / 3), (long)(m->texcoords_len / 2));
            goto error;
        }
    }
    fclose(fp);
    return m;

error:
    freeMesh3D(m);
    fclose(fp);
    return nullptr;
}

void drawMesh3D(Mesh3D *mesh)
{
    if (!mesh) return;
    glTexCoordPointer(2, GL_FLOAT, 0, mesh->texcoords);
    glNormalPointer(GL_FLOAT, 0, mesh->normals);
    glColorPointer(4, GL_FLOAT, 0, mesh->colors);
    glVertexPointer(3, GL_FLOAT, 0, mesh->vertices);
    glDrawElements(GL_TRIANGLES, mesh->indices_len, GL_UNSIGNED_INT, mesh->indices);
}

void freeMesh3D(Mesh3D *mesh)
{
    if (!mesh) return;
    free(mesh->vertices);
    free(mesh->colors);
    free(mesh->texcoords);
    free(mesh->normals);
    free(mesh->indices);
    free(mesh);
}

void changeMeshColor(Mesh3D *mesh, float r, float g, float b, float a)
{
    if (!mesh) return;
    for (int32_t i = 0; i + 3 < mesh->colors_len; i += 4) {
        mesh->colors[i] = r;
        mesh->colors[i + 1] = g;
        mesh->colors[i + 2] = b;
        mesh->colors[i + 3] = a;
    }
}

float *loadMonsterAttrib()
{
    // Zeroed, so weights the file lacks leave their vertices standing still.
    float *attrib = (float *)calloc(MONSTER_ATTRIB_COUNT, sizeof(float));
    if (!attrib) {
        printf("mesh3d: cannot read %s: out of memory\n", ATTRIB_PATH);
        return nullptr;
    }
    FILE *fp = fopen(ATTRIB_PATH, "r");
    if (!fp) {
        printf("mesh3d: cannot read %s: %s; the monster stands still\n", ATTRIB_PATH, strerror(errno));
        return attrib;
    }
    // Every piece read gives one value, a blank line 0.
    char line[ATTRIB_LINE_BYTES];
    int count = 0;
    while (fgets(line, sizeof line, fp)) {
        if (count == MONSTER_ATTRIB_COUNT) {
            printf("mesh3d: %s holds more than %d weights; the rest is ignored\n", ATTRIB_PATH,
                   (int)MONSTER_ATTRIB_COUNT);
            break;
        }
        attrib[count++] = strtof(line, nullptr);
    }
    fclose(fp);
    return attrib;
}
