// PNG pictures of every colour type and bit depth, written by ImageMagick,
// uploaded through loadPNGTexture and read back from GL.
#include "fixtures.h"
#include "gl_context.h"
#include "texture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

typedef std::vector<uint8_t> Texels;  // RGBA, top row of the picture first

// The content each case's picture is made from; the colour type and depth
// are then ImageMagick's to write (checked in the file's header).
enum Content { COLOUR_ALPHA, COLOUR, GREY_ALPHA, GREY, GREY_KEYED, FEW_COLOURS, FEW_COLOURS_ALPHA };

struct PictureCase {
    const char *name;
    int width, height;
    Content content;
    // Must be at least 2, whatever the content: picture_texels divides by levels - 1 for every
    // texel.
    int levels;         // grey levels or colours the content uses
    const char *args;   // how ImageMagick is told to write it
    int colour_type;    // as the PNG header must give it
    int bit_depth;
    bool interlaced;
    const char *format = "png";  // ImageMagick's output format
};

// Fills args, colour_type and bit_depth from one pair, so that what ImageMagick is told and what
// the header must say cannot drift apart: TYPE_DEPTH(6, 8) asks for color-type=6 and bit-depth=8,
// then gives 6 and 8.
#define TYPE_DEPTH(t, d) "-define png:color-type=" #t " -define png:bit-depth=" #d, t, d
// The odd widths matter: 3 texels of 8-bit RGB make a row of 9 bytes, no multiple of 4, and 9
// texels of 1 bit spill into a second byte. The first entry also serves the parameter and bad file
// tests.
const PictureCase PICTURES[] = {
    {"rgba8", 4, 2, COLOUR_ALPHA, 256, TYPE_DEPTH(6, 8), false},
    {"rgba16", 4, 2, COLOUR_ALPHA, 256, TYPE_DEPTH(6, 16), false},
    {"rgba8_interlaced", 9, 7, COLOUR_ALPHA, 256, "-interlace PNG " TYPE_DEPTH(6, 8), true},
    {"rgb8_width8", 8, 2, COLOUR, 256, TYPE_DEPTH(2, 8), false},
    {"rgb8_width3", 3, 3, COLOUR, 256, TYPE_DEPTH(2, 8), false},
    {"rgb16_width5", 5, 2, COLOUR, 256, TYPE_DEPTH(2, 16), false},
    {"grey_alpha8", 3, 2, GREY_ALPHA, 256, TYPE_DEPTH(4, 8), false},
    {"grey_alpha16", 3, 2, GREY_ALPHA, 256, TYPE_DEPTH(4, 16), false},
    {"grey8", 3, 2, GREY, 256, TYPE_DEPTH(0, 8), false},
    {"grey16", 3, 2, GREY, 256, TYPE_DEPTH(0, 16), false},
    {"grey4", 5, 3, GREY, 16, TYPE_DEPTH(0, 4), false},
    {"grey2", 5, 3, GREY, 4, TYPE_DEPTH(0, 2), false},
    {"grey1", 9, 3, GREY, 2, TYPE_DEPTH(0, 1), false},
    {"grey8_keyed", 3, 2, GREY_KEYED, 256, TYPE_DEPTH(0, 8), false},
    {"grey16_keyed", 3, 2, GREY_KEYED, 256, TYPE_DEPTH(0, 16), false},
    {"palette8", 5, 3, FEW_COLOURS, 7, TYPE_DEPTH(3, 8), false},
    {"palette8_alpha", 5, 3, FEW_COLOURS_ALPHA, 7, "-type PaletteAlpha -define png:bit-depth=8", 3, 8, false},
    {"palette4", 5, 3, FEW_COLOURS, 7, TYPE_DEPTH(3, 4), false},
    {"palette2", 5, 3, FEW_COLOURS, 4, "-define png:bit-depth=2", 3, 2, false, "PNG8"},
    {"palette1", 9, 2, FEW_COLOURS, 2, "-define png:bit-depth=1", 3, 1, false, "PNG8"},
};
#undef TYPE_DEPTH

// Every value follows from the texel's index i, cut to 8 bits: i = 2 gives r 85, g 189, b 209 and
// a 98. With 16 grey levels the same texel takes step 11 % 16 = 11, which is 11 * 255 / 15 = 187.
Texels picture_texels(const PictureCase &c)
{
    Texels t;
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            int i = y * c.width + x;
            uint8_t r = (uint8_t)(i * 37 + 11), g = (uint8_t)(i * 91 + 7), b = (uint8_t)(255 - i * 23);
            uint8_t a = (uint8_t)(40 + i * 29);
            // Grey steps of an n-level scale: 0, 255/(n-1), ...
            uint8_t level = (uint8_t)((i * 5 + 1) % c.levels * 255 / (c.levels - 1));
            // The palette contents take only the first c.levels rows, so 4 colours fit a 2-bit
            // palette and 2 colours a 1-bit one.
            static const uint8_t colours[7][4] = {{255, 0, 0, 255}, {0, 0, 255, 100}, {0, 255, 0, 0},
                                                  {250, 240, 10, 255}, {9, 8, 7, 30},
                                                  {128, 64, 32, 200}, {1, 200, 100, 255}};
            const uint8_t *p = colours[(i * 3 + y) % c.levels];
            switch (c.content) {
            case COLOUR_ALPHA: t.insert(t.end(), {r, g, b, a}); break;
            case COLOUR: t.insert(t.end(), {r, g, b, 255}); break;
            case GREY_ALPHA: t.insert(t.end(), {r, r, r, a}); break;
            case GREY: t.insert(t.end(), {level, level, level, 255}); break;
            // A keyed grey picture makes one grey value transparent wherever it occurs. The six
            // texels are 11, 48, 85, 122, 159 and 196, all different, so keying 85 clears texel 2
            // alone.
            case GREY_KEYED: t.insert(t.end(), {r, r, r, (uint8_t)(i == 2 ? 0 : 255)}); break;
            case FEW_COLOURS: t.insert(t.end(), {p[0], p[1], p[2], 255}); break;
            case FEW_COLOURS_ALPHA: t.insert(t.end(), {p[0], p[1], p[2], p[3]}); break;
            }
        }
    return t;
}

// The picture as ImageMagick writes it, with its header checked so that the
// case tests the colour type and depth it names. *expected gets the texels
// as ImageMagick itself reads the file back, top row first.
std::string make_png(const ScratchDir &dir, const PictureCase &c, Texels *expected)
{
    Texels t = picture_texels(c);
    std::string raw = dir.path(std::string(c.name) + ".rgba"), png = dir.path(std::string(c.name) + ".png");
    std::string back = dir.path(std::string(c.name) + ".back");
    write_file(raw, std::string(t.begin(), t.end()));
    std::string command = "convert -size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                          " -depth 8 rgba:'" + raw + "' " + c.args + " '" + c.format + ":" + png + "'";
    // EXPECT rather than ASSERT throughout, because a fatal assertion cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(run(command)) << command;
    EXPECT_TRUE(run("convert 'png:" + png + "' -depth 8 'rgba:" + back + "'"));
    // Callers compare the loader with this read-back and not with t, so the quantised palette
    // still has a right answer.
    std::string b = read_file(back);
    *expected = Texels(b.begin(), b.end());
    EXPECT_EQ(expected->size(), t.size()) << "fixture read back";
    if (c.content != FEW_COLOURS_ALPHA) {  // that one ImageMagick quantises
        EXPECT_EQ(*expected, t) << "fixture holds its content exactly";
    }
    std::string bytes = read_file(png);
    EXPECT_GT(bytes.size(), 33u);
    // The 8-byte signature and the 25-byte header chunk make 33 bytes; the guard keeps the
    // indexing below in range when the conversion failed.
    if (bytes.size() > 33) {
        EXPECT_EQ(bytes[24], c.bit_depth) << "fixture bit depth";
        EXPECT_EQ(bytes[25], c.colour_type) << "fixture colour type";
        EXPECT_EQ(bytes[28], c.interlaced ? 1 : 0) << "fixture interlace";
        bool keyed = c.content == GREY_KEYED || c.content == FEW_COLOURS_ALPHA;
        EXPECT_EQ(bytes.find("tRNS") != std::string::npos, keyed) << "fixture transparency chunk";
    }
    return png;
}

// Level 0 of the bound texture, in GL's row order (bottom row first).
Texels bound_texels(int width, int height)
{
    // The filler makes texels that GL did not write stand out. RGBA rows are a multiple of 4
    // bytes, so the default pack alignment adds no padding.
    Texels t((size_t)width * height * 4, 0xEE);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
    return t;
}

// Reverses the order of the rows but not the texels within them: for a height of 2, row 1 is
// copied first, then row 0. t must hold width * height * 4 bytes.
Texels flip_rows(const Texels &t, int width, int height)
{
    Texels f;
    for (int y = height - 1; y >= 0; y--) f.insert(f.end(), t.begin() + y * width * 4, t.begin() + (y + 1) * width * 4);
    return f;
}

// Asks about whatever texture is bound to GL_TEXTURE_2D, as level_param and bound_texels do, so
// the wanted one must be bound first.
GLint tex_param(GLenum name)
{
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    return v;
}

GLint level_param(GLenum name)
{
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &v);
    return v;
}

GLint integer(GLenum name)
{
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Each test gets its own context object and directory. The fatal check in SetUp keeps the test
// body from running GL calls without a context.
class Texture : public testing::Test {
protected:
    GLContext gl;
    ScratchDir dir;
    void SetUp() override { ASSERT_TRUE(gl.ok()) << "no GL context: run inside tools/bench"; }
};

TEST_F(Texture, EveryColourTypeAndDepthGivesItsTexelsBottomRowFirst)
{
    for (const PictureCase &c : PICTURES) {
        SCOPED_TRACE(c.name);
        Texels expected;
        std::string png = make_png(dir, c, &expected);
        GLuint texture = 0;
        std::string out = stdout_of([&] { texture = loadPNGTexture(png.c_str()); });
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(out, "");
        // The loader leaves its new texture bound, and the size and texel checks below rely on
        // that.
        EXPECT_EQ((GLuint)integer(GL_TEXTURE_BINDING_2D), texture);
        EXPECT_EQ(level_param(GL_TEXTURE_WIDTH), c.width);
        EXPECT_EQ(level_param(GL_TEXTURE_HEIGHT), c.height);
        EXPECT_EQ(bound_texels(c.width, c.height), flip_rows(expected, c.width, c.height));
        // The unpack alignment is back at GL's default after every upload.
        EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
        // Deleting the bound texture sets the binding back to 0, so the next picture's binding
        // check cannot pass on this one.
        glDeleteTextures(1, &texture);
    }
}

TEST_F(Texture, ParametersAreLinearRepeatRgbaOneLevel)
{
    Texels expected;
    std::string png = make_png(dir, PICTURES[0], &expected);
    GLuint texture = loadPNGTexture(png.c_str());
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(tex_param(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(tex_param(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(tex_param(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(tex_param(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(level_param(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    // Starts at -1 so that a query that fails is not taken for the 0 that GL gives for a level
    // never defined.
    GLint level1 = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
    EXPECT_EQ(level1, 0);
    // The same file twice gives two textures.
    GLuint again = loadPNGTexture(png.c_str());
    EXPECT_NE(again, texture);
    EXPECT_NE(again, 0u);
}

TEST_F(Texture, UnpackAlignmentTheCallerSetIsRestored)
{
    // Three RGB texels make 9 bytes, where an alignment of 2 would have GL step 10 from row to
    // row. The second row shows whether such a step went wrong.
    const PictureCase c = {"rgb_width3", 3, 2, COLOUR, 256, "-define png:color-type=2", 2, 8, false};
    Texels expected;
    std::string png = make_png(dir, c, &expected);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    GLuint texture = loadPNGTexture(png.c_str());
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 2);
    // This governs reading back, not uploading; it leaves the unpack alignment just checked as it
    // is.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(bound_texels(c.width, c.height), flip_rows(expected, c.width, c.height));
}

TEST_F(Texture, BadFilesGiveZeroOneLineAndLeaveTheBindingAlone)
{
    Texels expected;
    std::string good = make_png(dir, PICTURES[0], &expected);
    std::string bytes = read_file(good);
    std::string corrupt = bytes;
    size_t idat = corrupt.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The chunk's data starts at idat + 4, so this hits its third byte and leaves the two-byte
    // zlib header whole.
    corrupt[idat + 6] ^= 0x55;  // a damaged data chunk fails its check
    // Cut half way through the data chunk, whatever the chunks around it.
    size_t idat_length = 0;
    // The four bytes before the chunk's name hold its length, high byte first: 0, 0, 0, 26 gives
    // 26, and the cut falls 13 bytes into the data. The cast stops bytes above 127 from being
    // sign-extended.
    for (int i = 4; i >= 1; i--) idat_length = idat_length << 8 | (uint8_t)bytes[idat - i];
    size_t data_cut_at = idat + 4 + idat_length / 2;
    // A header asking for a picture wider than any texture.
    std::string wide_bytes = bytes;
    const uint8_t width[4] = {0, 0, 0x40, 0x01};  // 16385
    // The width lies at offset 16, after the signature, the chunk's length and its name.
    wide_bytes.replace(16, 4, (const char *)width, 4);
    // The checksum covers the name and 13 data bytes, offsets 12 to 28, and is stored high byte
    // first from 29. Without a new one the file would be refused for its checksum and not for its
    // width.
    uint32_t crc = (uint32_t)crc32(0, (const Bytef *)wide_bytes.data() + 12, 17);
    for (int i = 0; i < 4; i++) wide_bytes[29 + i] = (char)(crc >> (24 - 8 * i));
    std::string wide = dir.path("wide.png");
    write_file(wide, wide_bytes);

    // header_cut.png ends after the width and before the height; no_end.png loses the last 12
    // bytes, which are the whole empty end chunk.
    struct BadFile {
        const char *name;
        std::string bytes;  // empty with write false: the file does not exist
        bool write;
    } bad[] = {
        {"missing.png", "", false},
        {"empty.png", "", true},
        {"text.png", "not a picture at all\n", true},
        {"signature_only.png", bytes.substr(0, 8), true},
        {"header_cut.png", bytes.substr(0, 20), true},
        {"data_cut.png", bytes.substr(0, data_cut_at), true},
        {"no_end.png", bytes.substr(0, bytes.size() - 12), true},
        {"corrupt.png", corrupt, true},
    };
    // A texture of its own, since with nothing bound a loader that reset the binding to 0 would go
    // unnoticed.
    GLuint before = 0;
    glGenTextures(1, &before);
    glBindTexture(GL_TEXTURE_2D, before);
    for (const BadFile &f : bad) {
        SCOPED_TRACE(f.name);
        std::string path = dir.path(f.name);
        if (f.write) write_file(path, f.bytes);
        // Not 0, so the 0 expected below can only come from the loader.
        GLuint texture = 1234;
        std::string out = stdout_of([&] { texture = loadPNGTexture(path.c_str()); });
        // A picture whose data ends before its end chunk still shows.
        if (std::string(f.name) == "no_end.png") {
            EXPECT_NE(texture, 0u);
            // This load succeeded and bound its own texture; the next file's binding check needs
            // the earlier one back.
            glBindTexture(GL_TEXTURE_2D, before);
            continue;
        }
        EXPECT_EQ(texture, 0u);
        // rfind from position 0 tests for a prefix; the reason after the colon is left open.
        EXPECT_EQ(out.rfind("texture: cannot read " + path + ": ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ((GLuint)integer(GL_TEXTURE_BINDING_2D), before);
    }
    std::string out = stdout_of([&] { EXPECT_EQ(loadPNGTexture(wide.c_str()), 0u); });
    EXPECT_EQ(out.rfind("texture: cannot read " + wide + ": ", 0), 0u) << out;
    // On Linux a directory can be opened for reading, and the error comes only with the first
    // read.
    std::string dirpath = dir.dir();
    out = stdout_of([&] { EXPECT_EQ(loadPNGTexture(dirpath.c_str()), 0u); });
    EXPECT_EQ(out.rfind("texture: cannot read " + dirpath + ": ", 0), 0u) << out;
}

}  // namespace
