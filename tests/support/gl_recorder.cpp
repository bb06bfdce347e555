/*
 * Notes calls to a chosen set of GL entry points and drawing routines while passing them on to the
 * real ones. Every __wrap_ function goes through note(), which asks GL for the program, texture
 * unit, culling flag and both matrices and appends an entry to the shared list, but only while
 * recording is set. The order of note and real call matters: a state change is noted once it has
 * taken effect, a transform, draw or scene routine before it runs.
 */
#include "gl_recorder.h"

#include <cstdio>

#include "mesh3d.h"
#include "particle.h"
#include "poligonexplode.h"

// ---- the recording ----
bool recording;
// record() clears this list at its start and turns recording off at its end, so a record() inside
// another would drop the outer one's earlier calls and leave its later ones out.
std::vector<GLCall> recorded;

static GLint current_program()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

static GLint active_unit()
{
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    return unit - GL_TEXTURE0;
}

static void note(const char *fn, std::vector<double> args, const void *object = nullptr,
                 const char *name = nullptr, double result = 0)
{
    if (!recording)
        return;
    // The values follow the field order of GLCall; the two empty braces are the matrices, filled
    // in below. The state queries used here have no wrapper of their own, so note() cannot call
    // itself.
    GLCall call{fn, std::move(args), name ? name : "", object, current_program(),
                active_unit(), result, {}, glIsEnabled(GL_CULL_FACE) == GL_TRUE, {}};
    glGetFloatv(GL_MODELVIEW_MATRIX, call.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, call.projection);
    recorded.push_back(std::move(call));
}

std::vector<GLCall> only(const std::vector<GLCall> &calls, const std::string &fn)
{
    std::vector<GLCall> out;
    for (auto &c : calls)
        if (c.fn == fn)
            out.push_back(c);
    return out;
}

// Gives text such as glRotatef(90, 0, 1, 0) program 3 unit 0. The object and a lookup's result are
// left out.
std::string describe(const GLCall &call)
{
    std::string s = call.fn + "(";
    char buf[64];
    for (size_t i = 0; i < call.args.size(); i++) {
        // Nine significant digits are enough to tell two different floats apart.
        snprintf(buf, sizeof buf, "%s%.9g", i ? ", " : "", call.args[i]);
        s += buf;
    }
    if (!call.name.empty())
        s += " \"" + call.name + "\"";
    snprintf(buf, sizeof buf, ") program %d unit %d", call.program, call.unit);
    return s + buf;
}

extern "C" {
// GL entry points, wrapped by their C names.
void __real_glRotatef(GLfloat, GLfloat, GLfloat, GLfloat);
void __wrap_glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z)
{
    // Noted before the real call, so the matrices stored are those from before the rotation.
    note("glRotatef", {a, x, y, z});
    __real_glRotatef(a, x, y, z);
}
void __real_glTranslatef(GLfloat, GLfloat, GLfloat);
void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    note("glTranslatef", {x, y, z});
    __real_glTranslatef(x, y, z);
}
void __real_glUseProgram(GLuint);
void __wrap_glUseProgram(GLuint program)
{
    // The real call goes first, so that the program note() reads back is the new one.
    __real_glUseProgram(program);
    note("glUseProgram", {(double)program});
}
void __real_glActiveTexture(GLenum);
void __wrap_glActiveTexture(GLenum unit)
{
    __real_glActiveTexture(unit);
    // Stored as an index, like active_unit(): GL_TEXTURE2 gives 2.
    note("glActiveTexture", {(double)(unit - GL_TEXTURE0)});
}
void __real_glBindTexture(GLenum, GLuint);
void __wrap_glBindTexture(GLenum target, GLuint texture)
{
    __real_glBindTexture(target, texture);
    note("glBindTexture", {(double)target, (double)texture});
}
void __real_glTexParameteri(GLenum, GLenum, GLint);
void __wrap_glTexParameteri(GLenum target, GLenum pname, GLint value)
{
    __real_glTexParameteri(target, pname, value);
    note("glTexParameteri", {(double)target, (double)pname, (double)value});
}
void __real_glUniform1f(GLint, GLfloat);
void __wrap_glUniform1f(GLint location, GLfloat value)
{
    __real_glUniform1f(location, value);
    note("glUniform1f", {(double)location, value});
}
void __real_glUniform1i(GLint, GLint);
void __wrap_glUniform1i(GLint location, GLint value)
{
    __real_glUniform1i(location, value);
    note("glUniform1i", {(double)location, (double)value});
}
GLint __real_glGetUniformLocation(GLuint, const GLchar *);
GLint __wrap_glGetUniformLocation(GLuint program, const GLchar *name)
{
    // The lookup runs first because its result goes into the entry; GL answers -1 for a name that
    // is not an active uniform.
    GLint location = __real_glGetUniformLocation(program, name);
    note("glGetUniformLocation", {(double)program}, nullptr, name, location);
    return location;
}
GLint __real_glGetAttribLocation(GLuint, const GLchar *);
GLint __wrap_glGetAttribLocation(GLuint program, const GLchar *name)
{
    GLint location = __real_glGetAttribLocation(program, name);
    note("glGetAttribLocation", {(double)program}, nullptr, name, location);
    return location;
}
void __real_glDrawElements(GLenum, GLsizei, GLenum, const void *);
void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    note("glDrawElements", {(double)mode, (double)count});
    __real_glDrawElements(mode, count, type, indices);
}
void __real_glEnableVertexAttribArray(GLuint);
void __wrap_glEnableVertexAttribArray(GLuint index)
{
    __real_glEnableVertexAttribArray(index);
    note("glEnableVertexAttribArray", {(double)index});
}
void __real_glPushMatrix();
void __wrap_glPushMatrix()
{
    __real_glPushMatrix();
    note("glPushMatrix", {});
}
void __real_glPopMatrix();
void __wrap_glPopMatrix()
{
    // Noted after the pop, so the entry carries the restored matrix.
    __real_glPopMatrix();
    note("glPopMatrix", {});
}

// The demo's own routines, wrapped by their C++ names.
void __real__Z10drawMesh3DP6Mesh3D(Mesh3D *);
// The part after __wrap_ is the mangled C++ name, which encodes the parameter types: if the
// signature of drawMesh3D changes, so does its symbol, and this wrapper no longer matches. The
// mesh's entry precedes those of redirected calls made inside it.
void __wrap__Z10drawMesh3DP6Mesh3D(Mesh3D *mesh)
{
    note("drawMesh3D", {}, mesh);
    __real__Z10drawMesh3DP6Mesh3D(mesh);
}
void __real__Z12drawParticlefffffffP8Particle(float, float, float, float, float, float, float,
                                              Particle *);
void __wrap__Z12drawParticlefffffffP8Particle(float now, float sx, float sy, float sz, float ex,
                                              float ey, float ez, Particle *jet)
{
    note("drawParticle", {now, sx, sy, sz, ex, ey, ez}, jet);
    __real__Z12drawParticlefffffffP8Particle(now, sx, sy, sz, ex, ey, ez, jet);
}
void __real__Z16explodeTrianglesP16ExplodedTriangleif(ExplodedTriangle *, int32_t, float);
void __wrap__Z16explodeTrianglesP16ExplodedTriangleif(ExplodedTriangle *records, int32_t count,
                                                      float amount)
{
    // Only the address of the records is kept; their contents may have changed by the time the
    // entry is read.
    note("explodeTriangles", {(double)count, amount}, records);
    __real__Z16explodeTrianglesP16ExplodedTriangleif(records, count, amount);
}
void __real__Z7drawskyv();
void __wrap__Z7drawskyv()
{
    note("drawsky", {});
    __real__Z7drawskyv();
}
void __real__Z8drawsky2v();
void __wrap__Z8drawsky2v()
{
    note("drawsky2", {});
    __real__Z8drawsky2v();
}
void __real__Z8drawsky3v();
void __wrap__Z8drawsky3v()
{
    note("drawsky3", {});
    __real__Z8drawsky3v();
}
void __real__Z11draw_a_quadv();
void __wrap__Z11draw_a_quadv()
{
    note("draw_a_quad", {});
    __real__Z11draw_a_quadv();
}
}
