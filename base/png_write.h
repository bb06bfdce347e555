// Writing 8-bit RGB or RGBA pictures as PNG files: the frames, the generated
// pictures, the mesh viewer's views and the tests' pictures all go out here,
// with libpng's own choice of filters and one zlib level the caller names.
#pragma once
#include <cstdint>

struct PngPicture {
    int width, height;
    int channels;           // 3: RGB, 4: RGBA
    const uint8_t *pixels;  // rows of width * channels bytes, none between them
    bool bottom_up;         // the first row is the bottom one, as glReadPixels leaves it
};

// zlib's compression level: 0 to 9, or PNG_LEVEL_DEFAULT for zlib's own.
constexpr int PNG_LEVEL_DEFAULT = -1;

// Writes the picture to path. Prints one line naming who writes and the
// file, and returns false, when the file cannot be written.
bool writePNG(const char *who, const char *path, const PngPicture &picture, int level);
