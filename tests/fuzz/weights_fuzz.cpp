// The movement weights reader on any bytes: always the full, zero-filled
// array, nothing written past it.
#include "fuzz_input.h"
#include "manifest.h"
#include "mesh3d.h"

#include <sys/stat.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The reader's file name is fixed and relative: work where it is ours.
    if (chdir(fuzz_dir().c_str()) != 0 || mkdir("data", 0700) != 0) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    write_input("data/" NIMBORA_WEIGHTS_FILE, data, size);
    float *w = loadMonsterAttrib();
    if (!w) abort();
    volatile float sum = 0;
    for (int i = 0; i < MONSTER_ATTRIB_COUNT; i++) sum = sum + w[i];  // all of it is there
    free(w);
    return 0;
}
