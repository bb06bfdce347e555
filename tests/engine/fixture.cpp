/*
 * Expands the asset manifest's lists into relative paths and writes a tiny generated file for each
 * of them, so the engine's setup can run in a throwaway directory. The path tables are filled
 * before main, and make_fixture_dir walks them later; an entry's index decides a picture's width
 * and colour and a mesh's triangle count. The PNG reader and writer also serve tests that make or
 * inspect pictures of their own. A picture or temporary directory that cannot be made aborts the
 * process.
 */
#include "fixture.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>

#include "manifest.h"
#include "png_write.h"

// Adjacent literals join, so a manifest file name must be a string literal; the trailing comma
// lets the two lists run on into one.
#define FIXTURE_DATA_FILE(global, file, ...) "data/" file,
const std::vector<std::string> fixture_pictures = {
    NIMBORA_PICTURES(FIXTURE_DATA_FILE) NIMBORA_SPRITES(FIXTURE_DATA_FILE)};

// The logo grid (no file) is left out.
static std::vector<std::string> mesh_files()
{
    std::vector<std::string> files;
// Testing the pointer first matters, as a std::string cannot be built from null.
#define FIXTURE_MESH_FILE(global, file, release) \
    if (const char *name = file) files.push_back(std::string("data/") + name);
    NIMBORA_MESHES(FIXTURE_MESH_FILE)
    return files;
}
const std::vector<std::string> fixture_meshes = mesh_files();

// Each file where the first program names it.
static std::vector<std::string> shader_files()
{
    std::vector<std::string> files;
    // A null name adds nothing, and a file shared by several programs keeps only its first place.
    auto add = [&](const char *name) {
        if (!name)
            return;
        std::string path = std::string("shaders/") + name;
        if (std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    };
// The comma operator fixes the order: first is added before second.
#define FIXTURE_PROGRAM_FILES(global, first, second) add(first), add(second);
    NIMBORA_PROGRAMS(FIXTURE_PROGRAM_FILES)
    return files;
}
const std::vector<std::string> fixture_shaders = shader_files();
const std::string fixture_weights = "data/" NIMBORA_WEIGHTS_FILE;

// Picture 0 is 4 wide, picture 9 is 40.
int fixture_picture_width(int k) { return 4 * (k + 1); }

void write_rgba_png(const std::string &path, int width, int height, const std::vector<uint8_t> &rgba)
{
    // The pixels go over as a bare pointer, so rgba must hold width * height * 4 bytes.
    if (!writePNG("engine fixture", path.c_str(), PngPicture{width, height, 4, rgba.data(), false},
                  PNG_LEVEL_DEFAULT))
        abort();
}

bool read_rgb_png(const std::string &path, int *width, int *height, std::vector<uint8_t> *rgb)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format, so that is set first: 8 x 2 in RGB takes 48 bytes.
    rgb->resize(PNG_IMAGE_SIZE(image));
    // On failure width and height stay untouched, though rgb has already been resized.
    if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr))
        return false;
    *width = image.width;
    *height = image.height;
    return true;
}

// Mesh k: k + 1 separate triangles, each vertex with its own normal and
// texture coordinate line, as the reader wants them.
static void write_mesh(const std::string &path, int k)
{
    std::ofstream out(path);
    out << "# fixture mesh " << k << "\n";
    for (int t = 0; t <= k; t++) {
        float x = (float)t;
        out << "v " << x << " 0 -5\nv " << x + 1 << " 0 -5\nv " << x << " 1 -5\n";
    }
    for (int t = 0; t <= k; t++)
        out << "vt 0 0\nvt 1 0\nvt 0 1\n";
    for (int t = 0; t <= k; t++)
        out << "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";
    // Indices count from 1: triangle 1 is "f 4 5 6".
    for (int t = 0; t <= k; t++)
        out << "f " << 3 * t + 1 << " " << 3 * t + 2 << " " << 3 * t + 3 << "\n";
}

static void write_shader(const std::string &path, const std::string &name)
{
    std::ofstream out(path);
    out << "// fixture " << name << "\n";
    // The length test keeps size() - 3 from wrapping on short names.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".vs") == 0) {
        if (name.find("moving_monster") != std::string::npos)
            out << "attribute float movements;\nuniform float time;\n"
                   "void main() { gl_Position = ftransform() + vec4(0.0, movements * time * 0.0, 0.0, 0.0);"
                   " gl_TexCoord[0] = gl_MultiTexCoord0; gl_FrontColor = gl_Color; }\n";
        else
            out << "void main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }\n";
    } else {
        out << "uniform sampler2D texture;\n"
               "void main() { gl_FragColor = texture2D(texture, gl_TexCoord[0].st); }\n";
    }
}

std::string make_fixture_dir(bool empty)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/nimbora-engine.XXXXXX";
    if (!mkdtemp(tmpl))
        abort();
    std::string dir = tmpl;
    mkdir((dir + "/data").c_str(), 0755);
    mkdir((dir + "/shaders").c_str(), 0755);
    if (empty)
        return dir;
    for (int k = 0; k < (int)fixture_pictures.size(); k++) {
        int w = fixture_picture_width(k), h = 2;
        std::vector<uint8_t> rgba((size_t)w * h * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            // Picture 3 gets red 30 and green 185; the casts wrap for large k.
            rgba[i] = (uint8_t)(10 * k);
            rgba[i + 1] = (uint8_t)(200 - 5 * k);
            rgba[i + 2] = 60;
            rgba[i + 3] = 255;
        }
        write_rgba_png(dir + "/" + fixture_pictures[k], w, h, rgba);
    }
    for (int k = 0; k < (int)fixture_meshes.size(); k++)
        write_mesh(dir + "/" + fixture_meshes[k], k);
    std::ofstream attr(dir + "/" + fixture_weights);
    for (int i = 0; i < 5504; i++)
        attr << (i % 10) / 10.0 << "\n";
    // Dropping 8 characters removes "shaders/".
    for (const std::string &path : fixture_shaders)
        write_shader(dir + "/" + path, path.substr(8));
    return dir;
}
