// GLSL shader objects and programs. Failures print their info log with puts
// and give 0; a failed object stays in the GL context, only its name is not
// handed out. Nothing here changes the program in use.
#include "shader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

// ---- module globals ---------------------------------------------------------
// None: the caller holds the shader and program names.

// The whole file as a NUL-terminated string, or null for a file that does
// not open, is empty, or does not fit in memory. The caller frees it.
static char *read_source(const char *path)
{
    FILE *fp = fopen(path, "r");
    if (!fp) return nullptr;
    char *text = nullptr;
    long length = -1;
    if (fseek(fp, 0, SEEK_END) == 0) length = ftell(fp);
    if (length >= 1 && length < INT_MAX && fseek(fp, 0, SEEK_SET) == 0) {
        text = (char *)malloc((size_t)length + 1);
        if (text) text[fread(text, 1, (size_t)length, fp)] = '\0';
    }
    fclose(fp);
    return text;
}

GLuint loadShader(GLenum type, const char *path)
{
    char *source = read_source(path);
    GLuint shader = createShader(type, source);
    if (shader == 0) puts("No shader for dinner");
    free(source);
    return shader;
}

GLuint createShader(GLenum type, const char *source)
{
    if (!source) return 0;
    GLuint shader = glCreateShader(type);
    if (shader == 0) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        shaderError(shader, SHADER_LOG_SHADER);
        return 0;
    }
    return shader;
}

GLuint createProgram(int count, const GLuint *shaders)
{
    GLuint program = glCreateProgram();
    for (int i = 0; i < count; i++) glAttachShader(program, shaders[i]);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (!status) {
        shaderError(program, SHADER_LOG_PROGRAM);
        return 0;
    }
    // Validation judges the program against the GL state of this moment.
    glValidateProgram(program);
    status = GL_FALSE;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
    if (!status) {
        shaderError(program, SHADER_LOG_PROGRAM);
        return 0;
    }
    return program;
}

void shaderError(GLuint object, int kind)
{
    GLint length = 0;
    if (kind == SHADER_LOG_PROGRAM) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 0) length = 0;
    // One byte more than GL asks for, so an empty log is an empty string.
    char *log = (char *)malloc((size_t)length + 1);
    if (!log) {
        puts("No have enough memory for error message (except this one)");
        return;
    }
    log[0] = '\0';
    if (length > 0) {
        if (kind == SHADER_LOG_PROGRAM) glGetProgramInfoLog(object, length, nullptr, log);
        else glGetShaderInfoLog(object, length, nullptr, log);
        log[length] = '\0';
    }
    puts(log);
    free(log);
}

void deleteProgram(GLuint program, int count, const GLuint *shaders)
{
    for (int i = 0; i < count; i++) {
        glDetachShader(program, shaders[i]);
        glDeleteShader(shaders[i]);
    }
    glDeleteProgram(program);
}
