// GLSL shader objects and programs. Failures print their info log and give 0.
#pragma once
#include "glapi.h"

enum { SHADER_LOG_PROGRAM = 1, SHADER_LOG_SHADER = 2 };

GLuint loadShader(GLenum type, const char *path);
GLuint createShader(GLenum type, const char *source);
GLuint createProgram(int count, const GLuint *shaders);
void shaderError(GLuint object, int kind);
void deleteProgram(GLuint program, int count, const GLuint *shaders);
