/*
 * Writes one RGB frame through libpng, whose errors come back as a longjmp instead of a return
 * value. The handler prints the reason and jumps to the setjmp in writePNG, and success and
 * failure then share one cleanup path.
 */
#include "frame_png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static void report_png_error(png_structp png, png_const_charp message)
{
    printf("frames: cannot write %s: %s\n", (const char *)png_get_error_ptr(png), message);
    longjmp(png_jmpbuf(png), 1);
}

bool writePNG(const char *path, int width, int height, const uint8_t *rgb)
{
    FILE *file = fopen(path, "wb");
    if (!file) {
        printf("frames: cannot write %s: %s\n", path, strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, (png_voidp)path,
                                              report_png_error, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so a jump back never skips this vector's destructor.
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; y++)
        rows[y] = (png_bytep)&rgb[(size_t)y * width * 3];
    bool ok = false;
    if (png && info) {
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_compression_level(png, 3);  // frames are many; speed over size
            png_write_info(png, info);
            png_write_image(png, rows.data());
            png_write_end(png, nullptr);
            // Set only after the last png_write call, so a jump leaves ok false.
            ok = true;
        }
    } else {
        printf("frames: cannot write %s: out of memory\n", path);
    }
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only here, so a full disk can show up this late.
    if (fclose(file) != 0 && ok) {
        printf("frames: cannot write %s: %s\n", path, strerror(errno));
        ok = false;
    }
    return ok;
}
