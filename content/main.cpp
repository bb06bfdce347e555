// nimbora-content DIR [PICTURE...]: writes every generated file of the demo's
// data/ into DIR, making DIR first if need be, or only the named pictures
// ("girl_stil.png"). Exit status 0 when every file was written.
// nimbora-content --list: the name of every file of data/ the demo reads, one
// a line, from the asset manifest: what is written here and the soundtrack.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <system_error>

#include "content.h"
#include "manifest.h"
#include "pictures/pictures.h"

static void list_data_files()
{
    // The logo grid is built, not read: its file is null.
    const char *meshes[] = {
#define LIST_MESH(global, file, release) file,
        NIMBORA_MESHES(LIST_MESH)};
    for (const char *mesh : meshes)
        if (mesh)
            puts(mesh);
#define LIST_FILE(global, file, recipe) puts(file);
    NIMBORA_PICTURES(LIST_FILE)
    NIMBORA_SPRITES(LIST_FILE)
#undef LIST_MESH
#undef LIST_FILE
    puts(NIMBORA_WEIGHTS_FILE);
    puts(NIMBORA_SOUNDTRACK_FILE);
}

int main(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "--list")) {
        list_data_files();
        return 0;
    }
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
