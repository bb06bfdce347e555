#include "shader.h"

GLuint loadShader(GLenum, const char *) { return 0; }
GLuint createShader(GLenum, const char *) { return 0; }
GLuint createProgram(int, const GLuint *) { return 0; }
void shaderError(GLuint, int) {}
void deleteProgram(GLuint, int, const GLuint *) {}
