// What every reader fuzzer shares: the readers take file names, so each input
// is written to a scratch file first; what the readers print is sent away.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A scratch directory of this process, made once and removed at exit. The
// name is never destroyed: the exit handler still reads it.
inline const std::string &fuzz_dir()
{
    static const std::string *dir = [] {
        char pattern[] = "/tmp/nimbora-fuzz.XXXXXX";
        if (!mkdtemp(pattern)) abort();
        // The readers' one-line messages would drown libFuzzer's own.
        if (!freopen("/dev/null", "w", stdout)) abort();
        atexit([] {
            std::string command = "rm -rf '" + fuzz_dir() + "'";
            if (system(command.c_str()) != 0) fputs("fuzz: scratch directory left behind\n", stderr);
        });
        return new std::string(pattern);
    }();
    return *dir;
}

inline void write_input(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp) abort();
    if (size && fwrite(data, 1, size, fp) != size) abort();
    fclose(fp);
}
