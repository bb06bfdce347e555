// nimbora-content DIR [PICTURE...]: writes every generated file of the demo's
// data/ into DIR, making DIR first if need be, or only the named pictures
// ("girl_stil.png"). Exit status 0 when every file was written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <system_error>

#include "content.h"
#include "pictures/pictures.h"

int main(int argc, char **argv)
{
    // An option is never taken for a directory to make.
    if (argc < 2 || argv[1][0] == '-') {
        fprintf(stderr, "usage: nimbora-content DIR [PICTURE...]\n");
        return argc >= 2 && !strcmp(argv[1], "--help") ? 0 : 2;
    }
    std::string dir = argv[1];
    std::error_code err;
    std::filesystem::create_directories(dir, err);
    if (err) {
        printf("content: cannot make %s: %s\n", dir.c_str(), err.message().c_str());
        return 1;
    }
    if (argc > 2) {
        bool ok = true;
        for (int i = 2; i < argc; i++)
            if (!generate_picture(dir, argv[i])) ok = false;
        return ok ? 0 : 1;
    }
    // Meshes and pictures share nothing: make them side by side.
    auto meshes = std::async(std::launch::async, generate_meshes, dir);
    bool pictures = generate_pictures(dir);
    return meshes.get() && pictures ? 0 : 1;
}
