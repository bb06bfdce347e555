// The teardown under a leak checker: engine_probe sets up, draws and tears
// down under valgrind; nothing our modules allocated may outlive the
// teardown, and none of our code may read, write or free what it does not
// own. Mesa's own allocations and its uninitialised reads are not ours and
// are told apart by the stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// Sources whose allocations the teardown owns.
const std::regex our_source("\\((mesh3d|texture|shader|particle|poligonexplode|setup|logo|sky|"
                            "timeline)\\.cpp:[0-9]+\\)");
const std::regex allocator("(malloc|calloc|realloc|operator new|free|operator delete)");

struct Report {
    int our_leaks = 0, our_errors = 0;
    std::string first;  // the first record of ours, for the failure message
};

// valgrind writes one block per loss record or error, each ending with an
// empty "==pid== " line; the stack lines begin "at" or "by".
Report read_report(const std::string &log)
{
    std::ifstream in(log);
    std::string line;
    std::vector<std::string> block;
    Report r;
    auto judge = [&]() {
        if (block.empty())
            return;
        bool leak = block[0].find("loss record") != std::string::npos;
        bool error = !leak && (block[0].find("Invalid") != std::string::npos ||
                               block[0].find("Mismatched") != std::string::npos ||
                               block[0].find("uninitialised") != std::string::npos);
        // The first frame that is not the allocator: who asked for the block,
        // or who made the bad access.
        std::string culprit;
        for (size_t i = 1; i < block.size(); i++) {
            if (block[i].find(" at ") == std::string::npos && block[i].find(" by ") == std::string::npos)
                continue;
            if (std::regex_search(block[i], allocator))
                continue;
            culprit = block[i];
            break;
        }
        if ((leak || error) && std::regex_search(culprit, our_source)) {
            (leak ? r.our_leaks : r.our_errors)++;
            if (r.first.empty())
                for (const std::string &l : block)
                    r.first += l + "\n";
        }
        block.clear();
    };
    std::regex blank("^==[0-9]+== ?$");
    while (std::getline(in, line)) {
        if (std::regex_match(line, blank))
            judge();
        else
            block.push_back(line);
    }
    judge();
    return r;
}

Report probe_under_valgrind(const std::string &dir)
{
    std::string log = dir + "/valgrind.log";
    // softpipe: valgrind follows plain C much better than llvmpipe's JIT.
    std::string cmd = "GALLIUM_DRIVER=softpipe valgrind --leak-check=full --show-leak-kinds=all "
                      "--num-callers=12 --log-file=" + log + " " NIMBORA_ENGINE_PROBE " " + dir +
                      " >/dev/null 2>&1";
    EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
    return read_report(log);
}

TEST(Teardown, ReleasesEverythingTheSetupLoaded)
{
    std::string dir = make_fixture_dir();
    Report r = probe_under_valgrind(dir);
    EXPECT_EQ(r.our_leaks, 0) << r.first;
    EXPECT_EQ(r.our_errors, 0) << r.first;
    remove_dir(dir);
}

TEST(Teardown, WithEveryFileMissingReleasesOnlyWhatExists)
{
    std::string dir = make_fixture_dir(true);
    Report r = probe_under_valgrind(dir);
    EXPECT_EQ(r.our_leaks, 0) << r.first;
    EXPECT_EQ(r.our_errors, 0) << r.first;
    remove_dir(dir);
}

}  // namespace
