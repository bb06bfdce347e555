// PNG pictures uploaded as 2D GL textures.
#pragma once
#include "glapi.h"

// Reads a PNG file and uploads it as a GL_RGBA texture with linear filtering
// and repeat wrapping; the texture stays bound on the active unit. The caller
// owns the texture name and deletes it. 0 when the file cannot be read.
GLuint loadPNGTexture(const char *path);
