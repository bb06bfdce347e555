/*
 * Encodes 8-bit RGB or RGBA pixels into a PNG file through libpng. writePNG owns the file, the row
 * table and the libpng structs, while encode makes the calls that write. An error there is printed
 * by report_png_error, which jumps back into encode, so writePNG cleans up on either outcome.
 */
#include "png_write.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

struct Writing {
    const char *who, *path;
};

static void report_png_error(png_structp png, png_const_charp message)
{
    const Writing *w = (const Writing *)png_get_error_ptr(png);
    printf("%s: cannot write %s: %s\n", w->who, w->path, message);
    // libpng requires that an error handler does not return.
    longjmp(png_jmpbuf(png), 1);
}

// The encoding itself; false once libpng has reported an error.
static bool encode(png_structp png, png_infop info, FILE *file, const PngPicture &p, int level,
                   png_bytep *rows)
{
    // The jump lands in this function, which holds no objects with destructors; the row vector
    // lives in the caller and is destroyed normally.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)p.width, (png_uint_32)p.height, 8,
                 p.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

bool writePNG(const char *who, const char *path, const PngPicture &picture, int level)
{
    FILE *file = fopen(path, "wb");
    if (!file) {
        printf("%s: cannot write %s: %s\n", who, path, strerror(errno));
        return false;
    }
    Writing writing = {who, path};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writing, report_png_error, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    size_t stride = (size_t)picture.width * picture.channels;
    std::vector<png_bytep> rows(picture.height);
    for (int y = 0; y < picture.height; y++) {
        // With height 4 and bottom_up set, output row 0 reads stored row 3.
        int from = picture.bottom_up ? picture.height - 1 - y : y;
        rows[y] = (png_bytep)&picture.pixels[(size_t)from * stride];
    }
    bool ok = false;
    if (png && info)
        ok = encode(png, info, file, picture, level, rows.data());
    else
        printf("%s: cannot write %s: out of memory\n", who, path);
    png_destroy_write_struct(&png, &info);
    bool flushed = fflush(file) == 0 && !ferror(file);
    // Saved now because fclose may overwrite errno; a close error counts only if the flush
    // succeeded, so the first cause is reported.
    int err = errno;
    if (fclose(file) != 0 && flushed) {
        flushed = false;
        err = errno;
    }
    // A failed encode has already printed its message.
    if (ok && !flushed)
        printf("%s: cannot write %s: %s\n", who, path, strerror(err));
    return ok && flushed;
}
