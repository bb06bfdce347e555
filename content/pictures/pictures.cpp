// generate_pictures: every picture of data/, painted side by side on a few
// threads. Each picture depends on nothing but its own code and seed, so the
// order of painting never shows in the files.
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "content.h"
#include "pictures.h"

struct PictureJob {
    const char *file;
    bool (*paint)(const std::string &path);
};

// The slowest first, so the threads finish together.
static const PictureJob jobs[] = {
    {"girl_stil.png", paint_girl},
    {"eye_stil.png", paint_eye},
    {"balloon_stil.png", paint_balloon_still},
    {"lumetto_texture2.png", paint_closing},
    {"cloud_texture.png", paint_clouds},
    {"forest_texture.png", paint_forest},
    {"nimbora_logo.png", paint_logo},
    {"greetings_texture.png", paint_greetings},
    {"swirlyslate_texture.png", paint_slate},
    {"granite_texture.png", paint_granite},
    {"monster_texture.png", paint_monster_skin},
    {"teleport_texture.png", paint_teleport},
    {"tree_texture.png", paint_bark},
    {"leaf_texture.png", paint_leaves},
    {"balloon_texture.png", paint_balloon_skin},
    {"shadow_texture.png", paint_shadow},
    {"tilling_texture.png", paint_tile},
    {"velk_texture.png", paint_velk},
    {"dornic_texture.png", paint_dornic},
    {"ulvaro_texture.png", paint_ulvaro},
    {"orvalis_texture.png", paint_orvalis},
    {"particle_texture.png", paint_particle},
};

bool generate_picture(const std::string &dir, const std::string &file)
{
    for (const PictureJob &job : jobs)
        if (file == job.file) return job.paint(dir + "/" + job.file);
    printf("content: no picture named %s\n", file.c_str());
    return false;
}

bool generate_pictures(const std::string &dir)
{
    const int count = (int)(sizeof jobs / sizeof jobs[0]);
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    unsigned threads = std::thread::hardware_concurrency();
    if (threads < 1) threads = 1;
    if (threads > 8) threads = 8;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++)
        pool.emplace_back([&] {
            for (int i; (i = next.fetch_add(1)) < count;)
                if (!jobs[i].paint(dir + "/" + jobs[i].file)) ok = false;
        });
    for (std::thread &t : pool) t.join();
    return ok;
}
