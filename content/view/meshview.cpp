// nimbora-meshview: draws one or more OBJ meshes, each with an optional
// picture and its own modelview steps, under the demo's projection and light,
// and writes the frame to PNG. Needs an X display with GLX.
//
//   nimbora-meshview --out F.png [--size WxH] [--fov DEG] [--modulate]
//       mesh M.obj [tex T.png | weights W.txt] [t X Y Z] [r DEG X Y Z] [s K]
//       [mesh ...]
//
// Steps apply in order, like glTranslatef/glRotatef/glScalef after a
// glLoadIdentity. Without a picture a mesh shows lit and grey; with one it
// shows the way the demo's fixed pipeline draws it (GL_DECAL), or lit and
// textured with --modulate. With weights (one number a line, one line per
// vertex, like the monster's movement weights) it shows them as colours:
// blue for 0 through to red for 1.
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame_window.h"
#include "glapi.h"
#include "mesh3d.h"
#include "nimbora.h"
#include "png_write.h"
#include "texture.h"

// ---- what to draw ----------------------------------------------------------------
struct Step {
    char kind;   // 't', 'r' or 's'
    float a[4];
};
struct Object {
    std::string mesh, texture, weights;
    std::vector<Step> steps;
};

// The demo's fixed state, seen with the view's own field of view and texture mode.
static void set_demo_state(int w, int h, float fov, bool modulate)
{
    glViewport(0, 0, w, h);
    set_fixed_state();  // leaves the projection matrix current
    glLoadIdentity();
    gluPerspective(fov, 1.3333333333333333, 1, 15000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, modulate ? GL_MODULATE : GL_DECAL);
}

static bool draw_object(const Object &o)
{
    Mesh3D *mesh = loadOBJ(o.mesh.c_str());
    if (!mesh) {
        printf("meshview: cannot read %s\n", o.mesh.c_str());
        return false;
    }
    GLuint tex = 0;
    if (!o.texture.empty()) {
        tex = loadPNGTexture(o.texture.c_str());
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex);
    } else {
        // Mid grey, so that the light's shading shows instead of saturating.
        changeMeshColor(mesh, 0.5f, 0.5f, 0.5f, 1.0f);
        glDisable(GL_TEXTURE_2D);
    }
    if (!o.weights.empty()) {
        FILE *f = fopen(o.weights.c_str(), "r");
        if (!f) {
            printf("meshview: cannot read %s\n", o.weights.c_str());
            freeMesh3D(mesh);
            return false;
        }
        char line[64];
        for (int v = 0; v * 4 < mesh->colors_len && fgets(line, sizeof line, f); v++) {
            float w = strtof(line, nullptr);
            float *c = mesh->colors + 4 * v;
            c[0] = 0.15f + 0.6f * w;
            c[1] = 0.15f + 0.3f * (1.0f - std::fabs(2.0f * w - 1.0f));
            c[2] = 0.75f - 0.6f * w;
        }
        fclose(f);
    }
    glPushMatrix();
    for (const Step &s : o.steps) {
        if (s.kind == 't')
            glTranslatef(s.a[0], s.a[1], s.a[2]);
        else if (s.kind == 'r')
            glRotatef(s.a[0], s.a[1], s.a[2], s.a[3]);
        else
            glScalef(s.a[0], s.a[0], s.a[0]);
    }
    drawMesh3D(mesh);
    glPopMatrix();
    if (tex)
        glDeleteTextures(1, &tex);
    freeMesh3D(mesh);
    return true;
}

int main(int argc, char **argv)
{
    const char *out = nullptr;
    int w = 1024, h = 768;
    float fov = 60.0f;
    bool modulate = false;
    std::vector<Object> objects;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto need = [&](int n) {
            if (i + n >= argc) {
                printf("meshview: %s needs %d values\n", a.c_str(), n);
                exit(2);
            }
        };
        if (a == "--out") {
            need(1);
            out = argv[++i];
        } else if (a == "--size") {
            need(1);
            sscanf(argv[++i], "%dx%d", &w, &h);
        } else if (a == "--fov") {
            need(1);
            fov = (float)atof(argv[++i]);
        } else if (a == "--modulate") {
            modulate = true;
        } else if (a == "mesh") {
            need(1);
            objects.push_back(Object{argv[++i], "", "", {}});
        } else if (!objects.empty() && a == "tex") {
            need(1);
            objects.back().texture = argv[++i];
        } else if (!objects.empty() && a == "weights") {
            need(1);
            objects.back().weights = argv[++i];
        } else if (!objects.empty() && (a == "t" || a == "r" || a == "s")) {
            int n = a == "t" ? 3 : a == "r" ? 4 : 1;
            need(n);
            Step s = {a[0], {0, 0, 0, 0}};
            for (int k = 0; k < n; k++)
                s.a[k] = (float)atof(argv[++i]);
            objects.back().steps.push_back(s);
        } else {
            printf("meshview: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (!out || objects.empty()) {
        printf("usage: nimbora-meshview --out F.png [--size WxH] [--fov DEG] [--modulate] mesh M.obj [tex T.png | weights W.txt] [t X Y Z] [r DEG X Y Z] [s K] ...\n");
        return 2;
    }
    if (!openFrameWindow(w, h))
        return 1;
    set_demo_state(w, h, fov, modulate);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Object &o : objects)
        if (!draw_object(o))
            return 1;
    glFinish();
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    bool ok = writePNG("meshview", out, PngPicture{w, h, 3, rgb.data(), true}, PNG_LEVEL_DEFAULT);
    closeFrameWindow();
    return ok ? 0 : 1;
}
