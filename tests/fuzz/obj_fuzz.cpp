// The OBJ reader on any bytes: it either refuses them or gives a mesh that
// can be drawn, every face entry inside every vertex array.
#include "fuzz_input.h"
#include "mesh3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = fuzz_dir() + "/input.obj";
    write_input(path, data, size);
    Mesh3D *m = loadOBJ(path.c_str());
    if (!m) return 0;
    if (m->vertices_len % 3 || m->normals_len % 3 || m->texcoords_len % 2 || m->indices_len % 3 ||
        m->colors_len != m->vertices_len / 3 * 4)
        abort();
    for (int32_t i = 0; i < m->indices_len; i++) {
        uint32_t e = m->indices[i];
        if (e >= (uint32_t)m->vertices_len / 3 || e >= (uint32_t)m->normals_len / 3 ||
            e >= (uint32_t)m->texcoords_len / 2)
            abort();
    }
    changeMeshColor(m, 0.5f, 0.25f, 1, 1);
    freeMesh3D(m);
    return 0;
}
