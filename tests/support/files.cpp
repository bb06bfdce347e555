/*
 * Moves whole files through C++ streams in binary mode, and clears scratch directories with an
 * nftw walk that calls remove_one on each entry.
 */
#include "files.h"

#include <ftw.h>
#include <stdio.h>

#include <fstream>
#include <sstream>

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

static int remove_one(const char *path, const struct stat *, int, struct FTW *)
{
    // Returning 0 even after a failure keeps nftw walking, so the rest is still tried.
    if (remove(path) != 0)
        fprintf(stderr, "tests: cannot remove %s\n", path);
    return 0;
}

void remove_dir(const std::string &dir)
{
    // The second test refuses paths such as /tmp/nimbora-a/../b, which pass the prefix test but
    // lead elsewhere.
    if (dir.rfind("/tmp/nimbora-", 0) != 0 || dir.find("/..") != std::string::npos)
        return;
    // Depth first, links removed and never followed.
    nftw(dir.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
}
