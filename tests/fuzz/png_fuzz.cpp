// The PNG reader on any bytes: libpng's errors come back as texture 0, and
// nothing leaks or is written outside the reader's buffers. With a display
// (the test bench) every picture is also uploaded to a real GL context, as
// in the demo; without one GL calls do nothing and only the decoding runs.
// The driver itself is not instrumented: that GL reads no more than the
// buffer holds is shown by the unit tests' read-backs, not here.
#include "fuzz_input.h"
#include "texture.h"

#include "gl_context.h"

static void make_context()
{
    static GLContext *gl = new GLContext(16, 16);  // current until the fuzzer exits
    if (!gl->has_display())
        fprintf(stderr, "png fuzzer: no display, decoding only\n");
    else if (!gl->ok())
        abort();
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    make_context();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = fuzz_dir() + "/input.png";
    write_input(path, data, size);
    GLuint texture = loadPNGTexture(path.c_str());
    if (texture) glDeleteTextures(1, &texture);
    return 0;
}
