// PNG pictures uploaded as 2D GL textures.
//
// Every picture arrives as 8-bit samples in one of three layouts: RGB, RGBA
// or grey with alpha. libpng converts the others on the way in: palette and
// packed low-bit-depth pictures are expanded, a transparency chunk becomes an
// alpha channel, 16-bit samples are cut to 8 bits, plain grey becomes RGB.
#include "texture.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- module globals ---------------------------------------------------------
// None: each call keeps its state on its own stack.

// Larger pictures are refused before any pixel memory is taken: no GL of the
// demo's kind takes textures this size, and a corrupt header could otherwise
// ask for gigabytes.
enum { TEXTURE_MAX_SIDE = 16384 };

// libpng reports through these with the path the picture came from; the
// error routine prints one line and jumps back to the reader's setjmp.
static void png_fail(png_structp png, png_const_charp message)
{
    const char *path = (const char *)png_get_error_ptr(png);
    printf("texture: cannot read %s: %s\n", path, message);
    png_longjmp(png, 1);
}

// Warnings concern pictures that still decode (a doubtful colour profile, a
// damaged ancillary chunk): the picture shows, so they are not reported.
static void png_warn(png_structp, png_const_charp) {}

// libpng's own stdio reader says only "Read Error"; this one tells a file
// that ends early from one that cannot be read.
static void png_read_file(png_structp png, png_bytep data, size_t length)
{
    FILE *fp = (FILE *)png_get_io_ptr(png);
    if (fread(data, 1, length, fp) == length) return;
    png_error(png, ferror(fp) ? strerror(errno) : "the file ends early");
}

static GLenum pixel_format(int channels)
{
    switch (channels) {
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return 0;
    }
}

// Asks libpng for 8-bit RGB, RGBA or grey-with-alpha samples.
static void request_8bit(png_structp png, png_infop info)
{
    int type = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    // Grey with alpha stays two channels and goes up as luminance-alpha.
    if (type == PNG_COLOR_TYPE_GRAY && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Uploads tightly packed rows; an unpack alignment that does not divide the
// row length is set to 1 for this upload only.
static void upload(GLsizei width, GLsizei height, GLenum format, size_t rowbytes, const void *pixels)
{
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    bool realign = alignment > 1 && rowbytes % (size_t)alignment != 0;
    if (realign) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    if (realign) glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

GLuint loadPNGTexture(const char *path)
{
    // Everything the error jump must release is set up before setjmp and
    // only changed through volatile variables after it.
    png_structp png = nullptr;
    png_infop info = nullptr, end_info = nullptr;
    png_byte *volatile pixels = nullptr;
    png_bytep *volatile rows = nullptr;
    GLuint texture = 0;
    png_byte signature[8];

    FILE *fp = fopen(path, "rb");
    if (!fp) {
        printf("texture: cannot read %s: %s\n", path, strerror(errno));
        return 0;
    }
    if (fread(signature, 1, sizeof signature, fp) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        printf("texture: cannot read %s: %s\n", path, ferror(fp) ? strerror(errno) : "not a PNG file");
        fclose(fp);
        return 0;
    }
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, (png_voidp)path, png_fail, png_warn);
    if (png) info = png_create_info_struct(png);
    if (png) end_info = png_create_info_struct(png);
    if (!png || !info || !end_info) {
        printf("texture: cannot read %s: out of memory\n", path);
        goto done;
    }
    if (setjmp(png_jmpbuf(png))) goto done;  // png_fail has printed the line

    png_set_read_fn(png, fp, png_read_file);
    png_set_sig_bytes(png, sizeof signature);
    png_set_user_limits(png, TEXTURE_MAX_SIDE, TEXTURE_MAX_SIDE);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzzed inputs reach the decoder instead of stopping at a checksum.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32  // not every libpng is built with the option
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
    png_read_info(png, info);
    request_8bit(png, info);
    {
        png_uint_32 width = png_get_image_width(png, info);
        png_uint_32 height = png_get_image_height(png, info);
        int channels = png_get_channels(png, info);
        size_t rowbytes = png_get_rowbytes(png, info);
        GLenum format = pixel_format(channels);
        if (!format || png_get_bit_depth(png, info) != 8 || rowbytes != (size_t)width * channels)
            png_error(png, "unexpected sample layout after conversion");

        rows = (png_bytep *)malloc(height * sizeof(png_bytep));
        pixels = (png_byte *)malloc(rowbytes * height);
        if (!rows || !pixels) png_error(png, "out of memory");
        // Bottom-up: the picture's bottom row comes first in memory, which
        // GL takes for t = 0, so the picture shows upright.
        for (png_uint_32 i = 0; i < height; i++) rows[height - 1 - i] = pixels + i * rowbytes;
        png_read_image(png, rows);

        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        upload((GLsizei)width, (GLsizei)height, format, rowbytes, pixels);
    }

done:
    png_destroy_read_struct(&png, &info, &end_info);
    free(pixels);
    free(rows);
    fclose(fp);
    return texture;
}
