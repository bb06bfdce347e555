// Small data and shader files for the engine's tests, written by the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The 21 picture files of the setup, in load order, then the particle sprite.
extern const char *const fixture_pictures[22];
// The eight mesh files, in load order.
extern const char *const fixture_meshes[8];
// The 13 shader files, in compile order.
extern const char *const fixture_shaders[13];

// Width of picture k (0..21): every picture has its own size, 4 (k + 1) x 2,
// so a GL trace tells the uploads apart. Mesh k has k + 1 triangles.
int fixture_picture_width(int k);

// A fresh directory under /tmp holding data/ and shaders/ with every file
// the setup reads (or none of them when empty is true).
std::string make_fixture_dir(bool empty = false);
void write_rgba_png(const std::string &path, int width, int height, const std::vector<uint8_t> &rgba);
// Reads an 8-bit RGB or RGBA PNG into RGB rows, top first; false when unreadable.
bool read_rgb_png(const std::string &path, int *width, int *height, std::vector<uint8_t> *rgb);
void remove_dir(const std::string &dir);
