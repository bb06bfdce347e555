// The OBJ reader on small files, the files it refuses, and drawing on the
// bench's real GL.
#include "fixtures.h"
#include "gl_context.h"
#include "mesh3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

typedef std::vector<float> Floats;
typedef std::vector<uint32_t> Indices;

// Turns a C array into a vector so that EXPECT_EQ compares and prints it whole. A null array gives
// an empty vector; n counts floats, not vertices.
Floats floats(const float *a, int32_t n) { return a ? Floats(a, a + n) : Floats(); }

// Three vertices with a texture coordinate and a normal each.
const std::string TRIANGLE =
    "v 0 0 0\nvt 0 0\nvn 0 0 1\n"
    "v 1 0 0\nvt 1 0\nvn 0 0 1\n"
    "v 0 1 0\nvt 0 1\nvn 0 0 1\n";

// Vertex i lies at x = i and has its own texture coordinate and normal, so entries 1 to 12 exist
// in all three arrays. The text takes 36 lines.
std::string twelve_vertices()
{
    std::string s;
    for (int i = 0; i < 12; i++) s += "v " + std::to_string(i) + " 0 0\nvt 0 0\nvn 0 0 1\n";
    return s;
}

// Holds one mesh at a time. load overwrites the pointer without freeing what it held, so a test
// that loads again after a success must free the mesh and null the pointer first.
class Obj : public testing::Test {
protected:
    ScratchDir dir;
    Mesh3D *mesh = nullptr;
    std::string out;
    // Passes the text through a real file, because loadOBJ takes a path. Each call rewrites the
    // same mesh.obj, and out keeps just what this load printed.
    Mesh3D *load(const std::string &text)
    {
        std::string path = dir.path("mesh.obj");
        write_file(path, text);
        out = stdout_of([&] { mesh = loadOBJ(path.c_str()); });
        return mesh;
    }
    // Runs after a failed ASSERT too, when mesh may still be null; freeMesh3D has to accept that.
    void TearDown() override { freeMesh3D(mesh); }
};

// One input text with the full contents expected in each array. An array left as {} must come out
// empty, so a record that lands in the wrong array fails the case.
struct LineCase {
    const char *what;
    std::string text;
    Floats vertices, texcoords, normals;
    Indices indices;
};

// Only one kind of array is looked at per case; the others must be empty.
const LineCase LINES[] = {
    {"vertex", "v 1 2 3\n", {1, 2, 3}, {}, {}, {}},
    {"fourth coordinate ignored", "v 1 2 3 4\n", {1, 2, 3}, {}, {}, {}},
    {"runs of spaces, CR at line end", "v  1   2 3\r\n", {1, 2, 3}, {}, {}, {}},
    {"tab stays inside a field", "v 1\t2 3\n", {1, 3, 0}, {}, {}, {}},
    {"numbers read from the field's start", "v 1e2 -0.5x abc\n", {100, -0.5f, 0}, {}, {}, {}},
    {"missing coordinates are 0", "v 7\n", {7, 0, 0}, {}, {}, {}},
    {"bare keyword", "v \n", {0, 0, 0}, {}, {}, {}},
    {"texture coordinate, third ignored", "vt 0.25 0.75 0\n", {}, {0.25f, 0.75f}, {}, {}},
    {"texture coordinate missing t", "vt 0.5\n", {}, {0.5f, 0}, {}, {}},
    {"normal", "vn 0 -1 0.5\n", {}, {}, {0, -1, 0.5f}, {}},
    {"normal missing z", "vn 1 1\n", {}, {}, {1, 1, 0}, {}},
    {"comment", "# v 1 2 3\n#f 1 2 3\n", {}, {}, {}, {}},
    {"other records", "o thing\ng part\ns 1\nusemtl m\nmtllib m.mtl\nl 1 2\nvp 1 2\n", {}, {}, {}, {}},
    {"v followed by a tab", "v\t1 2 3\n", {}, {}, {}, {}},
    {"v followed by other letters", "vx 1 2 3\nv\n", {}, {}, {}, {}},
    {"leading space", " v 1 2 3\n", {}, {}, {}, {}},
    {"leading tab", "\tv 1 2 3\n\tf 1 2 3\n", {}, {}, {}, {}},
    {"blank lines", "\n\n  \n", {}, {}, {}, {}},
};

// Fields are split at spaces only and read as far as they make a number. "v 1\t2 3" therefore has
// the fields "1\t2" and "3", which read as 1 and 3, and the absent third becomes 0. A keyword
// counts only at the very start of the line with a space after it.
TEST_F(Obj, LineKinds)
{
    for (const LineCase &c : LINES) {
        SCOPED_TRACE(c.what);
        // ASSERT rather than EXPECT, since the lines below dereference mesh.
        ASSERT_NE(load(c.text), nullptr);
        EXPECT_EQ(floats(mesh->vertices, mesh->vertices_len), c.vertices);
        EXPECT_EQ(floats(mesh->texcoords, mesh->texcoords_len), c.texcoords);
        EXPECT_EQ(floats(mesh->normals, mesh->normals_len), c.normals);
        // Every vertex is opaque white.
        EXPECT_EQ(floats(mesh->colors, mesh->colors_len), Floats(c.vertices.size() / 3 * 4, 1.0f));
        // The two face-like texts in the table are a comment and a line that starts with a tab, so
        // no case yields indices.
        EXPECT_EQ(mesh->indices_len, 0);
        EXPECT_EQ(out, "");
        // Freed on each pass because the next load replaces the pointer; nulled so that TearDown
        // does not free the last mesh a second time.
        freeMesh3D(mesh);
        mesh = nullptr;
    }
}

// File entries count from 1 and mesh indices from 0, and only the number before the first slash is
// kept: "12/5/7 3/1/2 1/2/3" gives 11, 2, 0. An absent field acts as entry 1, so "f 5 6" gives 4,
// 5, 0.
TEST_F(Obj, FaceFields)
{
    struct {
        const char *what;
        std::string face;
        Indices indices;
    } cases[] = {
        {"vertex/texture/normal", "f 12/5/7 3/1/2 1/2/3\n", {11, 2, 0}},
        {"vertex//normal", "f 12//7 2//1 3//3\n", {11, 1, 2}},
        {"vertex alone", "f 12 1 2\n", {11, 0, 1}},
        {"fourth field ignored", "f 1 2 3 4\n", {0, 1, 2}},
        {"two faces", "f 3/1/2 1/2/3 2/3/1\nf 4 5 6\n", {2, 0, 1, 3, 4, 5}},
        {"keyword f with anything after it", "face 4 5 6\n", {3, 4, 5}},
        {"missing fields are vertex 1", "f 5 6\n", {4, 5, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(load(twelve_vertices() + c.face), nullptr) << out;
        EXPECT_EQ(Indices(mesh->indices, mesh->indices + mesh->indices_len), c.indices);
        // Twelve vertices make 12 * 3 = 36 coordinates and 12 * 4 = 48 colour values, however few
        // of them the face uses.
        EXPECT_EQ(mesh->vertices_len, 36);
        EXPECT_EQ(mesh->colors_len, 48);
        freeMesh3D(mesh);
        mesh = nullptr;
    }
}

// Each piece of a long line is examined as if it were a line of its own. The test pins that down
// from both sides: a keyword at the start of a second piece counts, and a piece holding only the
// line end adds nothing.
TEST_F(Obj, LongLinesAreReadInPiecesOf199Characters)
{
    // A 250-character comment whose second piece is a vertex line.
    std::string comment = "# " + std::string(197, 'x');
    // The comment so far is 2 + 197 = 199 characters, exactly one piece, so the next piece starts
    // with this "v".
    std::string tail = "v 4 5 6";
    // 199 + 7 characters leave 44 spaces to reach 250; the line end makes 251.
    std::string long_comment = comment + tail + std::string(250 - comment.size() - tail.size(), ' ') + "\n";
    ASSERT_EQ(long_comment.size(), 251u);
    // A vertex line of exactly 199 characters: its line end is a piece alone.
    std::string exact = "v 1 2 3";
    // 7 characters and 192 spaces fill the piece, which leaves the line end for the next one.
    exact += std::string(199 - exact.size(), ' ') + "\n";
    ASSERT_NE(load(long_comment + exact), nullptr);
    EXPECT_EQ(floats(mesh->vertices, mesh->vertices_len), (Floats{4, 5, 6, 1, 2, 3}));
}

// A file without data is still a successful load: the record exists but its arrays are null. That
// differs from a refused or missing file, which gives no record.
TEST_F(Obj, CommentsOnlyGivesAnEmptyRecord)
{
    ASSERT_NE(load("# nothing here\n\n# still nothing\n"), nullptr);
    EXPECT_EQ(mesh->vertices, nullptr);
    EXPECT_EQ(mesh->normals, nullptr);
    EXPECT_EQ(mesh->colors, nullptr);
    EXPECT_EQ(mesh->texcoords, nullptr);
    EXPECT_EQ(mesh->indices, nullptr);
    EXPECT_EQ(mesh->vertices_len + mesh->normals_len + mesh->colors_len + mesh->texcoords_len +
                  mesh->indices_len,
              0);
}

TEST_F(Obj, ChangeMeshColorRecoloursEveryVertexAndNothingElse)
{
    ASSERT_NE(load(TRIANGLE + "f 1 2 3\n"), nullptr);
    // Copies, not pointers, because changeMeshColor works on the mesh in place and the comparison
    // needs the earlier values.
    Floats vertices = floats(mesh->vertices, mesh->vertices_len);
    Floats normals = floats(mesh->normals, mesh->normals_len);
    Floats texcoords = floats(mesh->texcoords, mesh->texcoords_len);
    changeMeshColor(mesh, 0.1f, 0.2f, 0.3f, 0.4f);
    Floats expected;
    // Four floats per vertex, so three vertices give 12 values in red, green, blue, alpha order.
    for (int i = 0; i < 3; i++) expected.insert(expected.end(), {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(floats(mesh->colors, mesh->colors_len), expected);
    EXPECT_EQ(floats(mesh->vertices, mesh->vertices_len), vertices);
    EXPECT_EQ(floats(mesh->normals, mesh->normals_len), normals);
    EXPECT_EQ(floats(mesh->texcoords, mesh->texcoords_len), texcoords);
}

TEST_F(Obj, FilesWhoseFacesAddressMissingValuesAreRefusedWithOneLine)
{
    struct {
        const char *what;
        std::string text;
        int line;
    } cases[] = {
        {"entry 0", TRIANGLE + "f 0 1 2\n", 10},
        {"negative entries", TRIANGLE + "f -1 -2 -3\n", 10},
        {"no number", TRIANGLE + "f a b c\n", 10},
        {"number too large", TRIANGLE + "f 1 99999999999999999999 2\n", 10},
        {"beyond the last vertex", TRIANGLE + "f 1 2 4\n", 10},
        {"first bad face is named", TRIANGLE + "f 1 2 3\n# fine so far\nf 3 2 1\nf 2 4 1\nf 9 9 9\n", 13},
        {"line count goes by line ends, not pieces", TRIANGLE + "#" + std::string(500, '-') + "\nf 1 2 5\n", 11},
        {"fewer normals than vertices", "v 0 0 0\nvt 0 0\nvn 0 0 1\nv 1 0 0\nvt 1 0\nf 1 2 1\n", 6},
        {"fewer texture coordinates", "v 0 0 0\nvt 0 0\nvn 0 0 1\nv 1 0 0\nvn 0 0 1\nf 2 1 1\n", 6},
        {"no normals at all", "v 0 0 0\nvt 0 0\nf 1 1 1\n", 3},
        {"missing field and no vertex", "f\n", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal returns null, so there is no mesh to free between cases.
        EXPECT_EQ(load(c.text), nullptr);
        std::string expected = "mesh3d: cannot read " + dir.path("mesh.obj") + ": line " + std::to_string(c.line) + ": ";
        // rfind with position 0 can match only at the start, so this checks the prefix and leaves
        // the reason after the line number free.
        EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    // Faces that come before the values they use are fine.
    ASSERT_NE(load("f 1 2 3\n" + TRIANGLE), nullptr);
    EXPECT_EQ(out, "");
}

// Unlike a file that is refused, one that is not there prints no line; the caller has only the
// null to go by.
TEST_F(Obj, MissingFileGivesNullSilently)
{
    std::string path = dir.path("nothing.obj");
    EXPECT_EQ(stdout_of([&] { mesh = loadOBJ(path.c_str()); }), "");
    EXPECT_EQ(mesh, nullptr);
    freeMesh3D(nullptr);
}

// A mesh written by an outside tool (assimp, from a PLY file we write) with
// its own habits: headers, material lines, three texture coordinates, two
// spaces after "f".
TEST_F(Obj, FileWrittenByAssimp)
{
    const int n = 5;
    // The property order here, position, normal, then s and t, must match the order in which the
    // values are printed into each vertex line below.
    std::string ply = "ply\nformat ascii 1.0\nelement vertex " + std::to_string(n) +
                      "\nproperty float x\nproperty float y\nproperty float z\n"
                      "property float nx\nproperty float ny\nproperty float nz\n"
                      "property float s\nproperty float t\n"
                      "element face 3\nproperty list uchar int vertex_indices\nend_header\n";
    Floats v, vn, vt;
    for (int i = 0; i < n; i++) {
        // Every value distinct, so that the writer merges nothing.
        float p[3] = {(float)i, (float)(i * i) * 0.5f, 0.25f * i - 1};
        float q[3] = {std::sin(0.3f * i), 0, std::cos(0.3f * i)};  // unit length
        // With i = 2 the position is (2, 2, -0.5) and the texture coordinate (0.2, 0.7).
        float t[2] = {0.1f * i, 1.0f - 0.15f * i};
        v.insert(v.end(), p, p + 3);
        vn.insert(vn.end(), q, q + 3);
        vt.insert(vt.end(), t, t + 2);
        char line[200];
        // Nine significant digits carry a float through text and back unchanged, so the input
        // itself adds no rounding.
        snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", p[0], p[1], p[2], q[0],
                 q[1], q[2], t[0], t[1]);
        ply += line;
    }
    // Three triangles over five vertices: the leading 3 is the corner count, and PLY numbers
    // vertices from 0.
    ply += "3 0 1 2\n3 2 3 4\n3 4 0 2\n";
    write_file(dir.path("in.ply"), ply);
    std::string obj = dir.path("out.obj");
    // Running inside the scratch directory keeps the names relative. The tool's own output is
    // discarded, so a failure shows only as a false result.
    ASSERT_TRUE(run("cd '" + dir.dir() + "' && assimp export in.ply out.obj >/dev/null 2>&1"));
    out = stdout_of([&] { mesh = loadOBJ(obj.c_str()); });
    ASSERT_NE(mesh, nullptr) << out << read_file(obj);
    EXPECT_EQ(out, "");
    EXPECT_EQ(mesh->indices_len, 9);
    // The nine corners share five vertices. These sizes are asserted because the loop below
    // indexes the arrays by them.
    ASSERT_EQ(mesh->vertices_len, 3 * n) << read_file(obj);
    ASSERT_EQ(mesh->normals_len, 3 * n);
    ASSERT_EQ(mesh->texcoords_len, 2 * n);
    // The writer may number vertices in its own order: follow the faces.
    const uint32_t ply_faces[] = {0, 1, 2, 2, 3, 4, 4, 0, 2};
    for (int k = 0; k < 9; k++) {
        // e is where the loaded mesh keeps corner k and w is the vertex written for it. The two
        // may differ in number but must agree in values.
        uint32_t e = mesh->indices[k], w = ply_faces[k];
        for (int j = 0; j < 3; j++) {
            EXPECT_FLOAT_EQ(mesh->vertices[3 * e + j], v[3 * w + j]);
            // Some components are 0, where a comparison in units of the last place leaves almost
            // no room, so an absolute tolerance is used.
            EXPECT_NEAR(mesh->normals[3 * e + j], vn[3 * w + j], 1e-6);
        }
        EXPECT_FLOAT_EQ(mesh->texcoords[2 * e], vt[2 * w]);
        EXPECT_FLOAT_EQ(mesh->texcoords[2 * e + 1], vt[2 * w + 1]);
    }
}

// Drawing on real GL: a red square of two triangles over the whole view.
class Draw : public Obj {
protected:
    // Being a member, the context exists before SetUp and outlasts TearDown.
    GLContext gl{16, 16};
    void SetUp() override
    {
        // When this fails gtest skips the test body, so no GL call is made without a context.
        ASSERT_TRUE(gl.ok()) << "no GL context: run inside tools/bench";
        glViewport(0, 0, 16, 16);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Opaque black gives 0, 0, 0, 255 per pixel, which the test for empty meshes counts on.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::vector<uint8_t> pixels()
    {
        // A row is 16 * 4 = 64 bytes, a multiple of GL's default pack alignment of 4, so the rows
        // arrive without padding.
        std::vector<uint8_t> p(16 * 16 * 4);
        glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
};

// Under GL's initial identity matrices, corners at -1 and 1 reach the edges of the view. Both
// triangles run counter-clockwise and share the diagonal from vertex 1 to vertex 3.
const std::string SQUARE =
    "v -1 -1 0\nvt 0 0\nvn 0 0 1\nv 1 -1 0\nvt 1 0\nvn 0 0 1\n"
    "v 1 1 0\nvt 1 1\nvn 0 0 1\nv -1 1 0\nvt 0 1\nvn 0 0 1\n"
    "f 1 2 3\nf 1 3 4\n";

TEST_F(Draw, MeshCoversTheViewInItsColourAndLeavesThePointersOnIt)
{
    ASSERT_NE(load(SQUARE), nullptr);
    changeMeshColor(mesh, 1, 0, 0, 1);
    drawMesh3D(mesh);
    std::vector<uint8_t> p = pixels();
    // Steps over whole pixels and leaves alpha unchecked. A gap along the shared diagonal would
    // show as a black pixel.
    for (size_t i = 0; i < p.size(); i += 4) {
        ASSERT_EQ(p[i], 255) << "pixel " << i / 4;
        ASSERT_EQ(p[i + 1], 0);
        ASSERT_EQ(p[i + 2], 0);
    }
    // GL is left pointing at the mesh's own arrays, not at copies. After freeMesh3D those pointers
    // are stale, so they must be set again before another draw from client arrays.
    void *ptr = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &ptr);
    EXPECT_EQ(ptr, mesh->vertices);
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &ptr);
    EXPECT_EQ(ptr, mesh->normals);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &ptr);
    EXPECT_EQ(ptr, mesh->colors);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &ptr);
    EXPECT_EQ(ptr, mesh->texcoords);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// An empty mesh has null arrays with zero lengths, and a null mesh is what a failed load returns;
// drawing either must leave picture and error state untouched.
TEST_F(Draw, EmptyAndNullMeshesDrawNothing)
{
    ASSERT_NE(load("# empty\n"), nullptr);
    drawMesh3D(mesh);
    drawMesh3D(nullptr);
    std::vector<uint8_t> p = pixels();
    // 16 * 16 pixels with three black channels are 768 zero bytes. Alpha reads 255, so a higher or
    // lower count means something was drawn.
    EXPECT_EQ(std::count(p.begin(), p.end(), 0), 16 * 16 * 3);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

}  // namespace
