// nimbora-content DIR: writes every generated file of the demo's data/ into DIR.
#include <cstdio>
#include <future>

#include "content.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: nimbora-content DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    // Meshes and pictures share nothing: make them side by side.
    auto meshes = std::async(std::launch::async, generate_meshes, dir);
    bool pictures = generate_pictures(dir);
    return meshes.get() && pictures ? 0 : 1;
}
