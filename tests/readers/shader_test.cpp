// Shaders and programs on the bench's real GL, with what they print.
#include "fixtures.h"
#include "gl_context.h"
#include "shader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Uses only built-in inputs, so it links alone as well as with FRAGMENT.
const char VERTEX[] =
    "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n";
const char FRAGMENT[] =
    "uniform sampler2D texture;\n"
    "void main() { gl_FragColor = texture2D(texture, gl_TexCoord[0].st); }\n";
// gl_Position is a vec4, and GLSL has no conversion from an int to it, so compiling fails.
const char DOES_NOT_COMPILE[] = "void main() { gl_Position = 1; }\n";
// Compiles, but calls a routine that no shader of the program defines.
const char DOES_NOT_LINK[] = "void helper();\nvoid main() { helper(); gl_Position = ftransform(); }\n";
// Links, but two samplers of different kinds read texture unit 0.
const char DOES_NOT_VALIDATE[] =
    "uniform sampler2D flat; uniform samplerCube cube;\n"
    "void main() { gl_FragColor = texture2D(flat, vec2(0.5)) + textureCube(cube, vec3(1.0)); }\n";

// The array has a terminating zero, so the text is sizeof NO_SHADER - 1 characters long.
const char NO_SHADER[] = "No shader for dinner\n";

int lines(const std::string &s) { return (int)std::count(s.begin(), s.end(), '\n'); }

// A context and a directory per test, so objects and selected programs from one test are not seen
// by the next.
class Shader : public testing::Test {
protected:
    GLContext gl;
    ScratchDir dir;
    void SetUp() override { ASSERT_TRUE(gl.ok()) << "no GL context: run inside tools/bench"; }
    // Reports a failure and still returns, because gtest's ASSERT macros work only in functions
    // that return void. The caller may thus get 0.
    GLuint compile(GLenum type, const char *source)
    {
        GLuint s = createShader(type, source);
        EXPECT_NE(s, 0u) << source;
        return s;
    }
};

TEST_F(Shader, MissingOrEmptyFileGivesZeroAndOneLine)
{
    // Only the empty file is written; missing.vs is left absent on purpose.
    write_file(dir.path("empty.fs"), "");
    for (const char *name : {"missing.vs", "empty.fs"}) {
        SCOPED_TRACE(name);
        std::string path = dir.path(name);
        // A start value other than 0 shows that the zero comes from loadShader.
        GLuint s = 77;
        EXPECT_EQ(stdout_of([&] { s = loadShader(GL_FRAGMENT_SHADER, path.c_str()); }), NO_SHADER);
        EXPECT_EQ(s, 0u);
    }
}

// Silence is part of the contract: a log the driver may offer for a good shader must not be
// printed. Type and status are asked of GL itself, not inferred from the nonzero name.
TEST_F(Shader, FileThatCompilesGivesAShaderOfItsTypeAndPrintsNothing)
{
    std::string path = dir.path("good.vs");
    write_file(path, VERTEX);
    GLuint s = 0;
    EXPECT_EQ(stdout_of([&] { s = loadShader(GL_VERTEX_SHADER, path.c_str()); }), "");
    ASSERT_NE(s, 0u);
    GLint type = 0, compiled = 0;
    glGetShaderiv(s, GL_SHADER_TYPE, &type);
    glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
    EXPECT_EQ(type, GL_VERTEX_SHADER);
    EXPECT_EQ(compiled, GL_TRUE);
}

TEST_F(Shader, FileThatFailsToCompilePrintsItsLogThenTheLine)
{
    std::string path = dir.path("bad.vs");
    write_file(path, DOES_NOT_COMPILE);
    GLuint s = 77;
    std::string out = stdout_of([&] { s = loadShader(GL_VERTEX_SHADER, path.c_str()); });
    EXPECT_EQ(s, 0u);
    // sizeof counts the terminating zero, so at least two characters of log must precede the line.
    // It also keeps the subtraction below from wrapping round.
    ASSERT_GT(out.size(), sizeof NO_SHADER);
    EXPECT_EQ(out.substr(out.size() - (sizeof NO_SHADER - 1)), NO_SHADER);
    // The log's wording belongs to the driver; the test relies only on the word "error" being in
    // it.
    EXPECT_NE(out.find("error"), std::string::npos) << out;
    // createShader alone prints the log but not the line.
    out = stdout_of([&] { EXPECT_EQ(createShader(GL_VERTEX_SHADER, DOES_NOT_COMPILE), 0u); });
    EXPECT_NE(out.find("error"), std::string::npos) << out;
    EXPECT_EQ(out.find("No shader"), std::string::npos) << out;
}

// A null source is turned away quietly: neither a log nor the line that loadShader prints.
TEST_F(Shader, NoSourceGivesZeroWithoutCompiling)
{
    EXPECT_EQ(stdout_of([] { EXPECT_EQ(createShader(GL_VERTEX_SHADER, nullptr), 0u); }), "");
}

// createProgram builds and checks the program but leaves selecting it to the caller.
TEST_F(Shader, ProgramThatLinksAndValidatesIsReturnedAndNotSelected)
{
    GLuint shaders[] = {compile(GL_VERTEX_SHADER, VERTEX), compile(GL_FRAGMENT_SHADER, FRAGMENT)};
    GLuint p = 0;
    EXPECT_EQ(stdout_of([&] { p = createProgram(2, shaders); }), "");
    ASSERT_NE(p, 0u);
    GLint linked = 0, current = -1;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(linked, GL_TRUE);
    // A fresh context has program 0 current, and it must still be so afterwards.
    EXPECT_EQ(current, 0);
    // GL gives a location only to uniforms the linked program uses, and FRAGMENT does sample this
    // one.
    EXPECT_NE(glGetUniformLocation(p, "texture"), -1);
}

// The array holds two shaders but the count says one. If the uncompiled second were attached,
// linking would fail, so success and an attached count of 1 both show the count is respected.
TEST_F(Shader, VertexShaderAloneLinksWithCountOneAttachingOnlyTheFirst)
{
    GLuint vs = compile(GL_VERTEX_SHADER, VERTEX);
    GLuint broken = glCreateShader(GL_FRAGMENT_SHADER);  // never compiled
    GLuint shaders[] = {vs, broken};
    GLuint p = 0;
    EXPECT_EQ(stdout_of([&] { p = createProgram(1, shaders); }), "");
    ASSERT_NE(p, 0u);
    GLint attached = 0;
    glGetProgramiv(p, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 1);
}

TEST_F(Shader, LinkFailurePrintsTheProgramLogAndGivesZero)
{
    GLuint shaders[] = {compile(GL_VERTEX_SHADER, DOES_NOT_LINK)};
    GLuint p = 77;
    std::string out = stdout_of([&] { p = createProgram(1, shaders); });
    EXPECT_EQ(p, 0u);
    // The undefined routine's name can come only from the link log, as the shader itself compiled.
    EXPECT_NE(out.find("helper"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
}

// Sampler uniforms start at 0, so flat and cube both read unit 0 with different texture kinds.
// Linking permits that; validation does not.
TEST_F(Shader, ValidationFailurePrintsTheProgramLogAndGivesZeroThoughItLinked)
{
    GLuint shaders[] = {compile(GL_VERTEX_SHADER, VERTEX), compile(GL_FRAGMENT_SHADER, DOES_NOT_VALIDATE)};
    GLuint p = 77;
    std::string out = stdout_of([&] { p = createProgram(2, shaders); });
    EXPECT_EQ(p, 0u);
    EXPECT_GE(lines(out), 1);
    EXPECT_NE(out.find("unit"), std::string::npos) << out;
    // The same program validates once the samplers read different units:
    // validation judges the state of the moment it runs.
    GLuint again = glCreateProgram();
    // Reuses the shaders given to createProgram, so they must have outlived its failure.
    glAttachShader(again, shaders[0]);
    glAttachShader(again, shaders[1]);
    glLinkProgram(again);
    // glUniform1i writes to the current program, hence the brief selection. cube moves to unit 1
    // while flat stays on 0.
    glUseProgram(again);
    glUniform1i(glGetUniformLocation(again, "cube"), 1);
    glUseProgram(0);
    glValidateProgram(again);
    GLint valid = 0;
    glGetProgramiv(again, GL_VALIDATE_STATUS, &valid);
    EXPECT_EQ(valid, GL_TRUE);
}

TEST_F(Shader, ErrorOfAnyKindButOneReadsAShader)
{
    // Built with plain GL calls because createShader returns 0 on failure, which leaves no object
    // whose log could be read.
    GLuint s = glCreateShader(GL_VERTEX_SHADER);
    const char *source = DOES_NOT_COMPILE;
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    std::string as_shader = stdout_of([&] { shaderError(s, SHADER_LOG_SHADER); });
    EXPECT_NE(as_shader.find("error"), std::string::npos);
    // 7 is not one of the named kinds, yet the text must equal the shader log exactly.
    EXPECT_EQ(stdout_of([&] { shaderError(s, 7); }), as_shader);
    // A log that is empty prints an empty line.
    GLuint fine = compile(GL_VERTEX_SHADER, VERTEX);
    GLint length = -1;
    // Drivers may write a log for a shader that compiled, so the empty case is checked only where
    // the length is 0.
    glGetShaderiv(fine, GL_INFO_LOG_LENGTH, &length);
    if (length == 0) {
        EXPECT_EQ(stdout_of([&] { shaderError(fine, 2); }), "\n");
    }
}

TEST_F(Shader, DeleteProgramTakesTheProgramAndItsShadersDown)
{
    GLuint shaders[] = {compile(GL_VERTEX_SHADER, VERTEX), compile(GL_FRAGMENT_SHADER, FRAGMENT)};
    GLuint p = createProgram(2, shaders);
    ASSERT_NE(p, 0u);
    // GL merely marks an attached shader for deletion, and glIsShader stays true until it is
    // detached. The false results below therefore show that the attachments are gone too.
    deleteProgram(p, 2, shaders);
    EXPECT_FALSE(glIsProgram(p));
    EXPECT_FALSE(glIsShader(shaders[0]));
    EXPECT_FALSE(glIsShader(shaders[1]));
}

}  // namespace
