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

// Every picture of the asset manifest, with its recipe.
#define NIMBORA_PICTURE_JOB(global, file, recipe) {file, recipe},
static const PictureJob jobs[] = {NIMBORA_PICTURES(NIMBORA_PICTURE_JOB) NIMBORA_SPRITES(NIMBORA_PICTURE_JOB)};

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
