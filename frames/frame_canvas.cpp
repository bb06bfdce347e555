#include "frame_canvas.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "glapi.h"
#include "particle.h"

// ---- the drawing target ----
static GLuint canvas_fbo, canvas_color, canvas_depth;  // 0 when drawing into the window
static std::vector<uint8_t> canvas_drawn;  // the drawing as read, RGBA, bottom row first

bool planCanvas(int width, int height, int supersample, Canvas *canvas)
{
    if (width < 4 || height < 3 || supersample < 1 || supersample > CANVAS_MAX_SUPERSAMPLE)
        return false;
    Canvas c = {};
    c.width = width;
    c.height = height;
    c.pic_w = width;
    c.pic_h = height;
    if ((long)width * 3 > (long)height * 4)
        c.pic_w = height * 4 / 3;  // wider than 4:3: bars left and right
    else
        c.pic_h = width * 3 / 4;   // taller: bars above and below
    c.pic_x = (width - c.pic_w) / 2;
    c.pic_y = (height - c.pic_h) / 2;
    c.supersample = supersample;
    c.draw_w = c.pic_w * supersample;
    c.draw_h = c.pic_h * supersample;
    if (c.draw_w > CANVAS_MAX_SIDE || c.draw_h > CANVAS_MAX_SIDE)
        return false;
    *canvas = c;
    return true;
}

// The depth buffer as deep as the window's, so depth tests decide as on screen.
static GLenum window_depth_format()
{
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits > 24 ? GL_DEPTH_COMPONENT32 : bits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
}

bool openCanvas(const Canvas &canvas, int window_w, int window_h)
{
    picture_scale = (float)canvas.draw_h / PICTURE_LINES;
    canvas_drawn.assign((size_t)canvas.draw_w * canvas.draw_h * 4, 0);
    if (canvas.draw_w != window_w || canvas.draw_h != window_h) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
        if (canvas.draw_w > most || canvas.draw_h > most) {
            printf("frames: GL draws at most %dx%d, not %dx%d\n", most, most, canvas.draw_w,
                   canvas.draw_h);
            return false;
        }
        GLenum depth = window_depth_format();
        glGenRenderbuffers(1, &canvas_color);
        glBindRenderbuffer(GL_RENDERBUFFER, canvas_color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, canvas.draw_w, canvas.draw_h);
        glGenRenderbuffers(1, &canvas_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, canvas_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, depth, canvas.draw_w, canvas.draw_h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &canvas_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, canvas_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, canvas_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, canvas_depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            printf("frames: GL cannot draw a %dx%d picture off the screen\n", canvas.draw_w,
                   canvas.draw_h);
            closeCanvas();
            return false;
        }
    }
    glViewport(0, 0, canvas.draw_w, canvas.draw_h);
    return true;
}

void closeCanvas()
{
    if (canvas_fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &canvas_fbo);
    }
    if (canvas_color)
        glDeleteRenderbuffers(1, &canvas_color);
    if (canvas_depth)
        glDeleteRenderbuffers(1, &canvas_depth);
    canvas_fbo = canvas_color = canvas_depth = 0;
    picture_scale = 1;
}

// One row of the picture, each pixel the mean of its n x n block of the
// drawing (n rows from `rows` on), written as channels bytes a pixel.
static void filter_row(const Canvas &c, const uint8_t *rows, uint8_t *out, int channels)
{
    const int n = c.supersample, area = n * n;
    const size_t stride = (size_t)c.draw_w * 4;
    for (int x = 0; x < c.pic_w; x++) {
        unsigned sum[3] = {0, 0, 0};
        for (int dy = 0; dy < n; dy++) {
            const uint8_t *p = rows + dy * stride + (size_t)x * n * 4;
            for (int dx = 0; dx < n; dx++, p += 4) {
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
            }
        }
        for (int k = 0; k < 3; k++)
            out[k] = (uint8_t)((sum[k] + area / 2) / area);
        if (channels == 4)
            out[3] = 255;
        out += channels;
    }
}

void readCanvas(const Canvas &c, uint8_t *out, int channels, bool top_first)
{
    // RGBA rows are always 4-byte aligned, so the pack alignment, which the
    // demo never sets, can stay at its default.
    if (!canvas_fbo)
        glReadBuffer(GL_BACK);
    glReadPixels(0, 0, c.draw_w, c.draw_h, GL_RGBA, GL_UNSIGNED_BYTE, canvas_drawn.data());
    memset(out, 0, (size_t)c.width * c.height * channels);
    if (channels == 4)
        for (size_t i = 3; i < (size_t)c.width * c.height * 4; i += 4)
            out[i] = 255;
    const size_t out_stride = (size_t)c.width * channels;
    for (int y = 0; y < c.pic_h; y++) {
        // Picture row y counted from the bottom, as GL keeps them.
        const uint8_t *rows = &canvas_drawn[(size_t)y * c.supersample * c.draw_w * 4];
        int from_top = c.pic_y + (c.pic_h - 1 - y);
        int out_row = top_first ? from_top : c.height - 1 - from_top;
        filter_row(c, rows, out + out_row * out_stride + (size_t)c.pic_x * channels, channels);
    }
}
