// Small data and shader files for the engine's tests, written by the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files.h"  // remove_dir for the fixture's directories

// The files of the asset manifest, as the setup opens them.
// The pictures in load order, then the particle sprite.
extern const std::vector<std::string> fixture_pictures;
// The mesh files, in load order.
extern const std::vector<std::string> fixture_meshes;
// The shader files, in compile order.
extern const std::vector<std::string> fixture_shaders;
extern const std::string fixture_weights;

// Width of picture k (its place in fixture_pictures): every picture has its own size, 4 (k + 1) x 2,
// so a GL trace tells the uploads apart. Mesh k has k + 1 triangles.
int fixture_picture_width(int k);

// A fresh directory under /tmp holding data/ and shaders/ with every file
// the setup reads (or none of them when empty is true).
std::string make_fixture_dir(bool empty = false);
void write_rgba_png(const std::string &path, int width, int height, const std::vector<uint8_t> &rgba);
// Reads an 8-bit RGB or RGBA PNG into RGB rows, top first; false when unreadable.
bool read_rgb_png(const std::string &path, int *width, int *height, std::vector<uint8_t> *rgb);
