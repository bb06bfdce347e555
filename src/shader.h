// GLSL shader objects and programs. Failures print their info log and give 0.
#pragma once
#include "glapi.h"

// Info-log kinds of shaderError: 1 reads a program, any other value a shader.
enum { SHADER_LOG_PROGRAM = 1, SHADER_LOG_SHADER = 2 };

// Compiles a source file; a missing or empty file or a compile failure
// prints "No shader for dinner" (after the log) and gives 0.
GLuint loadShader(GLenum type, const char *path);
// Compiles a source string; null gives 0 without compiling.
GLuint createShader(GLenum type, const char *source);
// Attaches the first count shaders, links and validates against the GL
// state of this moment. 0 when linking or validation fails.
GLuint createProgram(int count, const GLuint *shaders);
// Prints the info log of a program (kind 1) or shader.
void shaderError(GLuint object, int kind);
// Detaches and deletes the shaders, then deletes the program.
void deleteProgram(GLuint program, int count, const GLuint *shaders);
