// The generated pictures: every file the demo loads, in the formats its
// reader and GL take, loaded through loadPNGTexture on the bench's GL; the
// seams of the pictures that repeat or mirror; the lettering where the
// shaders expect it; and the same bytes from a second run.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

#include "canvas.h"
#include "content.h"
#include "files.h"
#include "gl_context.h"
#include "manifest.h"
#include "texture.h"

namespace {

// How a picture is used, which decides what must hold at its edges.
enum Use {
    SCREEN,     // a full-screen or logo picture: no seam needed
    TILES,      // repeats both ways on a mesh: seamless
    MIRRORED,   // the sky: mirrored about its left and right edges
    LETTERS,    // a name or title: letters in the alpha, transparent round them
    SPRITE,     // the particle: round, transparent at its rim
};

struct PictureCase {
    const char *file;
    int width, height, channels;
    Use use;
};

// What each picture is stated to be: size, channels and use.
const PictureCase STATED[] = {
    {"nimbora_logo.png", 1024, 1024, 3, SCREEN},
    {"balloon_stil.png", 1024, 1024, 3, SCREEN},
    {"granite_texture.png", 512, 512, 3, TILES},
    {"balloon_texture.png", 512, 512, 3, SCREEN},  // repeats in u only, by its gores
    {"monster_texture.png", 1024, 1024, 3, SCREEN},
    {"swirlyslate_texture.png", 1024, 512, 3, SCREEN},  // the dragon's profile, laid on once
    {"forest_texture.png", 512, 512, 3, TILES},
    {"cloud_texture.png", 1024, 1024, 3, MIRRORED},
    {"leaf_texture.png", 512, 512, 3, TILES},
    {"tree_texture.png", 512, 512, 3, TILES},
    {"tilling_texture.png", 256, 256, 3, TILES},
    {"eye_stil.png", 1024, 1024, 3, SCREEN},
    {"girl_stil.png", 1024, 1024, 3, SCREEN},
    {"shadow_texture.png", 512, 512, 4, TILES},
    {"greetings_texture.png", 1024, 1024, 3, SCREEN},
    {"teleport_texture.png", 512, 512, 4, SCREEN},  // the alpha: where the shader adds light
    {"velk_texture.png", 1024, 512, 4, LETTERS},
    {"dornic_texture.png", 1024, 512, 4, LETTERS},
    {"ulvaro_texture.png", 1024, 512, 4, LETTERS},
    {"orvalis_texture.png", 1024, 512, 4, LETTERS},
    {"lumetto_texture2.png", 1024, 1024, 3, SCREEN},
    {"particle_texture.png", 64, 64, 4, SPRITE},
};

// Every picture of the asset manifest, as stated above; a picture stated
// nowhere is held to what holds for any picture (width 0 until it is read).
std::vector<PictureCase> manifest_pictures()
{
    std::vector<PictureCase> out;
    auto add = [&](const char *file) {
        PictureCase c = {file, 0, 0, 0, SCREEN};
        for (const PictureCase &s : STATED)
            if (!strcmp(s.file, file)) c = s;
        out.push_back(c);
    };
#define MANIFEST_PICTURE(global, file, recipe) add(file);
    NIMBORA_PICTURES(MANIFEST_PICTURE)
    NIMBORA_SPRITES(MANIFEST_PICTURE)
    return out;
}
const std::vector<PictureCase> PICTURES = manifest_pictures();

std::string first_dir, second_dir;  // two runs of the generator

std::string make_dir()
{
    char tmpl[] = "/tmp/nimbora-pictures.XXXXXX";
    const char *root = mkdtemp(tmpl);
    return root ? std::string(root) : std::string();
}

// A PNG as the file holds it: header fields and the rows, top row first.
struct Png {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0, interlace = 0, channels = 0;
    std::vector<unsigned char> pixels;
    int at(int x, int y, int c) const { return pixels[((size_t)y * width + x) * channels + c]; }
};

Png read_png(const std::string &path)
{
    Png p;
    FILE *fp = fopen(path.c_str(), "rb");
    if (!fp) return p;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(fp);
        return Png();
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    png_get_IHDR(png, info, &p.width, &p.height, &p.bit_depth, &p.colour_type, &p.interlace, nullptr, nullptr);
    p.channels = png_get_channels(png, info);
    if (p.bit_depth == 8 && p.interlace == PNG_INTERLACE_NONE) {
        p.pixels.resize((size_t)p.width * p.height * p.channels);
        rows.resize(p.height);
        for (png_uint_32 y = 0; y < p.height; y++) rows[y] = p.pixels.data() + (size_t)y * p.width * p.channels;
        png_read_image(png, rows.data());
        p.ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(fp);
    return p;
}

bool power_of_two(png_uint_32 n) { return n && !(n & (n - 1)); }

// Mean absolute difference (over the colour channels) between two columns,
// or two rows, of a picture.
double column_step(const Png &p, int a, int b)
{
    double sum = 0.0;
    for (png_uint_32 y = 0; y < p.height; y++)
        for (int c = 0; c < 3; c++) sum += std::abs(p.at(a, y, c) - p.at(b, y, c));
    return sum / (p.height * 3.0);
}
double row_step(const Png &p, int a, int b)
{
    double sum = 0.0;
    for (png_uint_32 x = 0; x < p.width; x++)
        for (int c = 0; c < 3; c++) sum += std::abs(p.at(x, a, c) - p.at(x, b, c));
    return sum / (p.width * 3.0);
}
// The typical step between neighbouring columns (rows) inside the picture.
double inner_column_step(const Png &p)
{
    double sum = 0.0;
    int n = 0;
    for (int x = 8; x + 1 < (int)p.width - 8; x += 7, n++) sum += column_step(p, x, x + 1);
    return sum / n;
}
double inner_row_step(const Png &p)
{
    double sum = 0.0;
    int n = 0;
    for (int y = 8; y + 1 < (int)p.height - 8; y += 7, n++) sum += row_step(p, y, y + 1);
    return sum / n;
}

// Two runs of the generator, made once for every test and removed at exit.
class TwoRuns : public ::testing::Environment {
public:
    void SetUp() override
    {
        first_dir = make_dir();
        second_dir = make_dir();
        ASSERT_FALSE(first_dir.empty());
        ASSERT_FALSE(second_dir.empty());
        ASSERT_TRUE(generate_pictures(first_dir));
        ASSERT_TRUE(generate_pictures(second_dir));
    }
    void TearDown() override
    {
        remove_dir(first_dir);
        remove_dir(second_dir);
    }
};
const ::testing::Environment *const two_runs = ::testing::AddGlobalTestEnvironment(new TwoRuns);

// An unstated picture's case with what its file says of itself.
PictureCase as_read(PictureCase c, const Png &p)
{
    if (!c.width) {
        c.width = (int)p.width;
        c.height = (int)p.height;
        c.channels = p.channels == 4 ? 4 : 3;
    }
    return c;
}

class GeneratedPictures : public ::testing::TestWithParam<PictureCase> {
protected:
    std::string path() const { return first_dir + "/" + GetParam().file; }
};

// The file the demo reads, in exactly the format its reader and GL's default
// unpack alignment of 4 take, at the size chosen for the picture's use.
TEST_P(GeneratedPictures, HasTheFormatTheReaderTakes)
{
    Png p = read_png(path());
    ASSERT_TRUE(p.ok) << GetParam().file << ": not an 8-bit, non-interlaced PNG";
    const PictureCase c = as_read(GetParam(), p);
    EXPECT_EQ(p.colour_type, c.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(p.channels, c.channels);
    EXPECT_EQ(p.width, (png_uint_32)c.width);
    EXPECT_EQ(p.height, (png_uint_32)c.height);
    EXPECT_TRUE(power_of_two(p.width) && power_of_two(p.height));
    EXPECT_EQ(p.width * p.channels % 4, 0u) << "rows must be a multiple of 4 bytes";
}

// Loaded through the demo's own reader: a texture of the picture's size whose
// first texel in GL's order is the picture's bottom-left pixel.
TEST_P(GeneratedPictures, LoadsThroughTheDemosReader)
{
    Png p = read_png(path());
    ASSERT_TRUE(p.ok);
    const PictureCase c = as_read(GetParam(), p);
    GLContext gl;
    ASSERT_TRUE(gl.ok()) << "no GL context on the bench's X server";
    GLuint tex = loadPNGTexture(path().c_str());
    ASSERT_NE(tex, 0u);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    std::vector<unsigned char> texels((size_t)w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // GL's row 0 is the picture's bottom row; check a few texels along it and
    // along the top.
    for (int x : {0, c.width / 3, c.width - 1}) {
        for (int k = 0; k < c.channels; k++) {
            EXPECT_EQ(texels[(size_t)x * 4 + k], p.at(x, c.height - 1, k)) << c.file << " bottom x=" << x;
            EXPECT_EQ(texels[((size_t)(h - 1) * w + x) * 4 + k], p.at(x, 0, k)) << c.file << " top x=" << x;
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glDeleteTextures(1, &tex);
}

std::vector<PictureCase> pictures_for(std::initializer_list<Use> uses)
{
    std::vector<PictureCase> v;
    for (const PictureCase &c : PICTURES)
        for (Use u : uses)
            if (c.use == u) v.push_back(c);
    return v;
}

std::string case_name(const ::testing::TestParamInfo<PictureCase> &i)
{
    std::string n = i.param.file;
    return n.substr(0, n.find('.'));
}

class SeamlessPictures : public GeneratedPictures {};
class ShapedPictures : public GeneratedPictures {};

// Pictures that repeat have no seam: the step from the last column (row) to
// the first is like any step inside. The sky, mirrored about its side edges,
// must run flat into them so the mirror leaves no crease.
TEST_P(SeamlessPictures, MeetsItselfWithoutASeam)
{
    const PictureCase &c = GetParam();
    Png p = read_png(path());
    ASSERT_TRUE(p.ok);
    int w = (int)p.width, h = (int)p.height;
    double inner_x = inner_column_step(p), inner_y = inner_row_step(p);
    if (c.use == TILES) {
        EXPECT_LT(column_step(p, w - 1, 0), 2.0 * inner_x + 1.0) << c.file << ": seam between right and left";
        EXPECT_LT(row_step(p, h - 1, 0), 2.0 * inner_y + 1.0) << c.file << ": seam between bottom and top";
    } else {
        // Flat into the edge: the first step in from each side is small.
        EXPECT_LT(column_step(p, 0, 2), 1.2 * inner_x + 1.0) << c.file << ": crease at the left edge";
        EXPECT_LT(column_step(p, w - 1, w - 3), 1.2 * inner_x + 1.0) << c.file << ": crease at the right edge";
    }
}

// Names and the title: letters in the alpha, filling the picture across (the
// shader lays the picture out at the name's width-to-height ratio), with
// nothing at the corners; the sprite fades to nothing at its rim.
TEST_P(ShapedPictures, KeepsItsShapeInTheAlpha)
{
    const PictureCase &c = GetParam();
    Png p = read_png(path());
    ASSERT_TRUE(p.ok);
    int w = (int)p.width, h = (int)p.height;
    for (int y : {0, h - 1})
        for (int x : {0, w - 1}) EXPECT_EQ(p.at(x, y, 3), 0) << c.file << " corner " << x << "," << y;
    if (c.use == SPRITE) {
        EXPECT_GT(p.at(w / 2, h / 2, 3), 200) << "the sprite's heart is nearly opaque";
        return;
    }
    int left = w, right = -1;
    long covered = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (p.at(x, y, 3) > 128) {
                covered++;
                if (x < left) left = x;
                if (x > right) right = x;
            }
    EXPECT_GT(right - left, w * 85 / 100) << c.file << ": the name should span the picture";
    EXPECT_GT(covered, (long)w * h / 20) << c.file << ": too little ink";
    EXPECT_LT(covered, (long)w * h * 6 / 10) << c.file << ": too much ink";
}

// Exactly the pictures the demo loads, and the same bytes from both runs.
TEST_P(GeneratedPictures, IsTheSameOnASecondRun)
{
    const PictureCase &c = GetParam();
    std::string a = read_file(first_dir + "/" + c.file), b = read_file(second_dir + "/" + c.file);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << c.file << " differs between two runs";
}

INSTANTIATE_TEST_SUITE_P(Data, GeneratedPictures, ::testing::ValuesIn(PICTURES), case_name);
INSTANTIATE_TEST_SUITE_P(Data, SeamlessPictures, ::testing::ValuesIn(pictures_for({TILES, MIRRORED})), case_name);
INSTANTIATE_TEST_SUITE_P(Data, ShapedPictures, ::testing::ValuesIn(pictures_for({LETTERS, SPRITE})), case_name);

TEST(GeneratedPictureSet, HoldsExactlyTheDemosPictures)
{
    std::set<std::string> made, wanted;
    if (DIR *d = opendir(first_dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') made.insert(e->d_name);
        closedir(d);
    }
    for (const PictureCase &c : PICTURES) wanted.insert(c.file);
    EXPECT_EQ(made, wanted);
    for (const PictureCase &c : STATED)
        EXPECT_EQ(wanted.count(c.file), 1u) << c.file << " is stated but not in the manifest";
}

// The logo grid shows only the first 95 % of the picture each way: the part
// beyond (the top rows and right columns) holds nothing but the clear colour.
TEST(GeneratedLogo, KeepsTheTitleInsideTheShownPart)
{
    Png p = read_png(first_dir + "/nimbora_logo.png");
    ASSERT_TRUE(p.ok);
    const int clear[3] = {107, 128, 140};
    int w = (int)p.width, h = (int)p.height, worst = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool unseen = x >= w * 96 / 100 || y < h * 4 / 100;  // row 0 is the top: t near 1
            if (!unseen) continue;
            for (int c = 0; c < 3; c++) worst = std::max(worst, std::abs(p.at(x, y, c) - clear[c]));
        }
    EXPECT_LE(worst, 2) << "the unseen margin should be the clear colour";
}

// The canvas writer: linear light out as sRGB (with a dither of at most one
// step), straight alpha kept, rows that GL's default alignment would misread
// refused, and a file that cannot be written reported, not passed over.
struct WriteCase {
    const char *name;
    int width, height;
    bool alpha;
    float linear, a;   // the grey everywhere and its alpha
    bool written;
    int srgb, alpha8;  // the 8-bit values expected (within one step)
};
const WriteCase WRITES[] = {
    {"mid_grey_rgb", 8, 4, false, 0.5f, 1.0f, true, 188, 255},
    {"dark_grey_rgba", 4, 4, true, 0.01f, 0.5f, true, 25, 128},
    {"black_stays_black", 4, 4, false, 0.0f, 1.0f, true, 0, 255},
    {"white_stays_white", 4, 4, true, 1.0f, 1.0f, true, 255, 255},
    {"rgb_row_of_9_bytes", 3, 4, false, 0.5f, 1.0f, false, 0, 0},
};

class CanvasWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(CanvasWrites, WritesWhatTheReaderTakesOrRefuses)
{
    const WriteCase &w = GetParam();
    std::string dir = make_dir();
    ASSERT_FALSE(dir.empty());
    std::string path = dir + "/" + w.name + ".png";
    Canvas c = canvas_make(w.width, w.height);
    for (Rgba &p : c.px) p = {w.linear, w.linear, w.linear, w.a};
    EXPECT_EQ(canvas_write_png(c, path, w.alpha, 1u), w.written);
    if (w.written) {
        Png p = read_png(path);
        ASSERT_TRUE(p.ok);
        for (int y = 0; y < w.height; y++)
            for (int x = 0; x < w.width; x++) {
                for (int k = 0; k < 3; k++) {
                    EXPECT_NEAR(p.at(x, y, k), w.srgb, 1) << w.name;
                }
                if (w.alpha) {
                    EXPECT_NEAR(p.at(x, y, 3), w.alpha8, 1) << w.name;
                }
            }
        if (w.linear == 0.0f || w.linear == 1.0f) {
            EXPECT_EQ(p.at(0, 0, 0), w.srgb) << "no dither at the ends";
        }
    } else {
        EXPECT_NE(access(path.c_str(), F_OK), 0) << "a refused picture leaves no file";
    }
    remove_dir(dir);
}

INSTANTIATE_TEST_SUITE_P(Canvas, CanvasWrites, ::testing::ValuesIn(WRITES),
                         [](const ::testing::TestParamInfo<WriteCase> &i) { return std::string(i.param.name); });

TEST(CanvasWrites, ReportsAFileItCannotWrite)
{
    Canvas c = canvas_make(4, 4);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(canvas_write_png(c, "/dev/null/picture.png", false, 1u));
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("canvas: cannot write /dev/null/picture.png"), std::string::npos) << said;
}

}  // namespace
