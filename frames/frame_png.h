// Writing a frame as a PNG picture (frame_canvas reads it back).
#pragma once
#include <cstdint>

// Writes 8-bit RGB rows, top row first, as a PNG file. Prints one line and
// returns false when the file cannot be written.
bool writePNG(const char *path, int width, int height, const uint8_t *rgb);
