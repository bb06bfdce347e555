// What each draw of a frame costs: loaded into the frame renderer with
// LD_PRELOAD, it wraps glDrawElements, glClear and glCopyTexImage2D. On a
// full frame (the scissor test off: the frames the renderer keeps) it waits
// for GL before and after each call and prints one line: the program in
// use, the index count, the pixels that passed the depth test, the pixels
// the draw covers at all (drawn again with the depth test passing all and
// nothing written) and the milliseconds. Waiting serialises the rasterizer's
// threads with the caller, so the figures add up to more than a frame takes;
// they say where its time goes, not how long it is.
//
// Each line also gives the passes of the driver's code generator (LLVM's
// optimisation passes and machine-code emission) that ran inside the call and
// their milliseconds: llvmpipe builds a shader variant at the first draw with
// a state it has not seen, and that time is part of the call's. An occlusion
// query is part of that state, so with NIMBORA_DRAW_FIRST set (the first
// frame of a scene, where what is built matters) no pixels are counted and
// each draw runs as the demo runs it: "passed - covered -".
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// ---- state ------------------------------------------------------------------
static int draw_number;   // within the frame, from its clear
static GLuint query;
static PFNGLGENQUERIESPROC gen_queries;
static PFNGLBEGINQUERYPROC begin_query;
static PFNGLENDQUERYPROC end_query;
static PFNGLGETQUERYOBJECTUIVPROC query_result;
static int jit_count;  // code-generator passes since the last reset
static double jit_ms;

static double now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void *real(const char *name) { return dlsym(RTLD_NEXT, name); }

// ---- the driver's code generator: each call into LLVM timed -----------------
static void count_jit(double since)
{
    jit_count++;
    jit_ms += now_ms() - since;
}

static void reset_jit()
{
    jit_count = 0;
    jit_ms = 0;
}

static double jit_clock() { return now_ms(); }
#include "../jit_wrappers.h"

static bool watching() { return !glIsEnabled(GL_SCISSOR_TEST); }

static bool counting()
{
    static const bool first = getenv("NIMBORA_DRAW_FIRST") != nullptr;
    return !first;
}

static void start_queries()
{
    if (query)
        return;
    gen_queries = (PFNGLGENQUERIESPROC)glXGetProcAddress((const GLubyte *)"glGenQueries");
    begin_query = (PFNGLBEGINQUERYPROC)glXGetProcAddress((const GLubyte *)"glBeginQuery");
    end_query = (PFNGLENDQUERYPROC)glXGetProcAddress((const GLubyte *)"glEndQuery");
    query_result = (PFNGLGETQUERYOBJECTUIVPROC)glXGetProcAddress((const GLubyte *)"glGetQueryObjectuiv");
    gen_queries(1, &query);
}

typedef void (*DrawElements)(GLenum, GLsizei, GLenum, const void *);

static GLuint counted(DrawElements draw, GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    GLuint pixels = 0;
    begin_query(GL_SAMPLES_PASSED, query);
    draw(mode, count, type, indices);
    end_query(GL_SAMPLES_PASSED);
    query_result(query, GL_QUERY_RESULT, &pixels);
    return pixels;
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    static DrawElements draw = (DrawElements)real("glDrawElements");
    if (!watching()) {
        draw(mode, count, type, indices);
        return;
    }
    GLint program, depth_func;
    GLboolean depth_mask;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (!counting()) {
        glFinish();
        reset_jit();
        double t0 = now_ms();
        draw(mode, count, type, indices);
        glFinish();
        printf("draw %d program %d indices %d passed - covered - ms %.2f jit %d %.2f\n", draw_number++, program,
               count, now_ms() - t0, jit_count, jit_ms);
        return;
    }
    start_queries();
    glFinish();
    reset_jit();
    double t0 = now_ms();
    GLuint passed = counted(draw, mode, count, type, indices);
    glFinish();
    double ms = now_ms() - t0;
    int jit = jit_count;
    double jit_time = jit_ms;
    glGetIntegerv(GL_DEPTH_FUNC, &depth_func);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_ALWAYS);
    GLuint covered = counted(draw, mode, count, type, indices);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(depth_mask);
    glDepthFunc(depth_func);
    printf("draw %d program %d indices %d passed %u covered %u ms %.2f jit %d %.2f\n", draw_number++, program,
           count, passed, covered, ms, jit, jit_time);
}

extern "C" void glClear(GLbitfield mask)
{
    static void (*clear)(GLbitfield) = (void (*)(GLbitfield))real("glClear");
    if (!watching()) {
        clear(mask);
        return;
    }
    glFinish();
    reset_jit();
    double t0 = now_ms();
    clear(mask);
    glFinish();
    printf("clear ms %.2f jit %d %.2f\n", now_ms() - t0, jit_count, jit_ms);
    draw_number = 0;
}

extern "C" void glCopyTexImage2D(GLenum target, GLint level, GLenum format, GLint x, GLint y, GLsizei w, GLsizei h,
                                 GLint border)
{
    typedef void (*Copy)(GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint);
    static Copy copy = (Copy)real("glCopyTexImage2D");
    glFinish();
    reset_jit();
    double t0 = now_ms();
    copy(target, level, format, x, y, w, h, border);
    glFinish();
    printf("copy ms %.2f jit %d %.2f\n", now_ms() - t0, jit_count, jit_ms);
}
