// PNG pictures uploaded as 2D GL textures.
#pragma once
#include "glapi.h"

// Reads a PNG file of any colour type and depth and uploads it as a GL_RGBA
// texture with linear filtering and repeat wrapping, the picture's top at
// t = 1; the texture stays bound on the active unit. The caller owns the
// texture name and deletes it. A file that cannot be read prints one line
// naming it and gives 0, with nothing bound.
GLuint loadPNGTexture(const char *path);
