// The PNG reader on any bytes: libpng's errors come back as texture 0, and
// nothing leaks or is written outside the reader's buffers. With a display
// (the test bench) every picture is also uploaded to a real GL context, as
// in the demo; without one GL calls do nothing and only the decoding runs.
// The driver itself is not instrumented: that GL reads no more than the
// buffer holds is shown by the unit tests' read-backs, not here.
#include "fuzz_input.h"
#include "texture.h"

#include <GL/glx.h>

static void make_context()
{
    Display *display = getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display) {
        fprintf(stderr, "png fuzzer: no display, decoding only\n");
        return;
    }
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    int count = 0;
    GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || !count) abort();
    const int size[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
    GLXPbuffer pbuffer = glXCreatePbuffer(display, configs[0], size);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    if (!context || !glXMakeContextCurrent(display, pbuffer, pbuffer, context)) abort();
    XFree(configs);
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
