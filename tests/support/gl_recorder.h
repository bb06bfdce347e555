// A recorder of the GL calls and scene primitives the scenes make, linked in
// front of the real ones (the linker's --wrap): every call goes on to real GL
// and, while recording, is written down with its arguments, the program in
// use and the active texture unit at that moment.
#pragma once
#include <string>
#include <vector>

#include "glapi.h"

struct Mesh3D;
struct Particle;

struct GLCall {
    std::string fn;             // "glRotatef", "drawMesh3D", "drawsky", ...
    std::vector<double> args;   // the numeric arguments, in order
    std::string name;           // the name looked up (glGet*Location)
    const void *object;         // the mesh, jet or record array passed
    GLint program;              // GL_CURRENT_PROGRAM when the call was made
    GLint unit;                 // active texture unit (0, 1, 2...) then
    double result;              // what a lookup returned
    float modelview[16];        // the modelview matrix at a draw
    bool culling;               // GL_CULL_FACE enabled then
    float projection[16];       // and the projection matrix
};

extern bool recording;
extern std::vector<GLCall> recorded;

// Records what fn does while it runs.
template <class F> std::vector<GLCall> record(F fn)
{
    recorded.clear();
    recording = true;
    fn();
    recording = false;
    return recorded;
}

std::vector<GLCall> only(const std::vector<GLCall> &calls, const std::string &fn);
std::string describe(const GLCall &call);
