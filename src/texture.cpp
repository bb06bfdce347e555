#include "texture.h"

GLuint loadPNGTexture(const char *) { return 0; }
