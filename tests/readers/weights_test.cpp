// The movement weights reader on small files in a scratch working directory.
#include "fixtures.h"
#include "manifest.h"
#include "mesh3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Relative, so the tests must stand in the scratch directory both to write it and to load it.
const char WEIGHTS[] = "data/" NIMBORA_WEIGHTS_FILE;   // where the reader looks

// SetUp moves the process into the scratch directory, and load() leaves the reader's printed text
// in out. TearDown moves back before the members are destroyed, so the directory is not deleted
// from under the process.
class Weights : public testing::Test {
protected:
    ScratchDir dir;
    std::string saved_cwd;
    std::string out;
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_cwd = cwd;
        ASSERT_EQ(chdir(dir.dir().c_str()), 0);
        ASSERT_TRUE(run("mkdir -p data"));
    }
    void TearDown() override { ASSERT_EQ(chdir(saved_cwd.c_str()), 0); }
    std::vector<float> load()
    {
        float *a = nullptr;
        out = stdout_of([&] { a = loadMonsterAttrib(); });
        EXPECT_NE(a, nullptr);
        // EXPECT_NE lets the call go on after a null result, so the count then drops to 0 and the
        // tests' size check fails instead of reading through null.
        std::vector<float> v(a, a + (a ? MONSTER_ATTRIB_COUNT : 0));
        free(a);
        return v;
    }
};

TEST_F(Weights, OneValuePerPieceRead)
{
    // A piece holds at most 19 characters: of the 21 digits in the last case the first 19 make one
    // value, and the remaining 01 is read as 1, which pushes the 9 to index 2.
    struct {
        const char *what;
        std::string text;
        std::vector<float> first;
    } cases[] = {
        {"three lines", "0.5\n1\n0\n", {0.5f, 1, 0}},
        {"blank line is 0 and shifts nothing", "1\n\n2\n", {1, 0, 2}},
        {"leading space, trailing text, CR", "  2.5\n3abc\n4\r\n-1e1\n", {2.5f, 3, 4, -10}},
        {"no number is 0", "x\n.\n5\n", {0, 0, 5}},
        {"last line without a line end", "7\n8", {7, 8}},
        // 19 spaces fill one piece (0); the line's "5" comes as the next.
        {"long line read in pieces", std::string(19, ' ') + "5\n6\n", {0, 5, 6}},
        {"long number cut", "123456789012345678901\n9\n", {1234567890123456789.0f, 1, 9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write_file(WEIGHTS, c.text);
        std::vector<float> w = load();
        ASSERT_EQ(w.size(), (size_t)MONSTER_ATTRIB_COUNT);
        for (size_t i = 0; i < c.first.size(); i++) EXPECT_FLOAT_EQ(w[i], c.first[i]) << "value " << i;
        // What the file does not give is 0: those vertices stand still.
        for (size_t i = c.first.size(); i < w.size(); i++) ASSERT_EQ(w[i], 0.0f) << "value " << i;
        EXPECT_EQ(out, "");
    }
}

TEST_F(Weights, LongerFileIsCutAtTheLimitWithOneLine)
{
    // Exactly at the limit nothing may be printed; one line more must already give the message.
    for (int lines : {(int)MONSTER_ATTRIB_COUNT, MONSTER_ATTRIB_COUNT + 1, MONSTER_ATTRIB_COUNT + 500}) {
        SCOPED_TRACE(lines);
        std::string text;
        // Values cycle through 0 to 6, so a lost or doubled line shows as a shift.
        for (int i = 0; i < lines; i++) text += std::to_string(i % 7) + "\n";
        write_file(WEIGHTS, text);
        std::vector<float> w = load();
        for (int i = 0; i < MONSTER_ATTRIB_COUNT; i++) ASSERT_EQ(w[i], (float)(i % 7)) << "value " << i;
        if (lines == MONSTER_ATTRIB_COUNT)
            EXPECT_EQ(out, "");
        else
            EXPECT_EQ(out, "mesh3d: " + std::string(WEIGHTS) + " holds more than 5504 weights; the rest is ignored\n");
    }
}

TEST_F(Weights, MissingFileGivesZerosAndOneLine)
{
    // SetUp made the data folder but no file in it.
    std::vector<float> w = load();
    ASSERT_EQ(w.size(), (size_t)MONSTER_ATTRIB_COUNT);
    for (float x : w) ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(out.rfind("mesh3d: cannot read " + std::string(WEIGHTS) + ": ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

}  // namespace
