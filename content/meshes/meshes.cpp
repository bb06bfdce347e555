// The mesh half of the content generator: every mesh file of data/ and the
// monster's movement weights, each made by its own routine.
#include "content.h"
#include "meshes.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

bool generate_meshes(const std::string &dir)
{
    std::vector<std::function<bool()>> jobs = {
        [&] { return make_monster(dir + "/monster.obj", dir + "/monster_attr.txt"); },
        [&] { return make_cave(dir + "/cave.obj"); },
        [&] { return make_terrain(dir + "/terrain.obj"); },
        [&] { return make_balloon(dir + "/balloon.obj"); },
        [&] { return make_dragon(dir + "/dragon.obj"); },
        [&] { return make_tree(dir + "/tree.obj", dir + "/crown.obj"); },
        [&] { return make_teleport(dir + "/teleport.obj"); },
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
