// The mesh half of the content generator: every mesh file of data/ and the
// monster's movement weights, each made by its own routine.
#include "content.h"
#include "meshes.h"
#include "manifest.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

// The files of the asset manifest's meshes, by the global that holds each
// (the logo grid has none, so one may go unused).
#define NIMBORA_MESH_FILE(global, file, release) [[maybe_unused]] static const char *const global##_file = file;
NIMBORA_MESHES(NIMBORA_MESH_FILE)

bool generate_meshes(const std::string &dir)
{
    auto at = [&](const char *file) { return dir + "/" + file; };
    // A routine may make more than one file: the monster its weights, the
    // tree its crown.
    std::vector<std::function<bool()>> jobs = {
        [&] { return make_monster(at(monster_file), at(NIMBORA_WEIGHTS_FILE)); },
        [&] { return make_cave(at(cave_file)); },
        [&] { return make_terrain(at(terrain_file)); },
        [&] { return make_balloon(at(balloon_file)); },
        [&] { return make_dragon(at(dragon_file)); },
        [&] { return make_tree(at(tree_file), at(tree_crown_file)); },
        [&] { return make_teleport(at(teleport_file)); },
    };
    // Each mesh depends on nothing but its own code, so two workers take them
    // in turn; the files come out the same whatever the order.
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        for (size_t i; (i = next++) < jobs.size();)
            if (!jobs[i]())
                ok = false;
    };
    std::thread second(worker);
    worker();
    second.join();
    return ok;
}
