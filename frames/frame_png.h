// Reading the frame back and writing it as a PNG picture.
#pragma once
#include <cstdint>

// Reads the back buffer (before the swap) as 8-bit RGB rows, top row first,
// into rgb (width * height * 3 bytes). Changes no GL state the demo uses.
void readFrame(int width, int height, uint8_t *rgb);

// Writes 8-bit RGB rows, top row first, as a PNG file. Prints one line and
// returns false when the file cannot be written.
bool writePNG(const char *path, int width, int height, const uint8_t *rgb);
