// The PNG reader on any bytes: libpng's errors come back as texture 0, and
// nothing leaks or is written outside the pixel buffer. There is no GL
// context here, so GL calls do nothing and the decoding is what is tested.
#include "fuzz_input.h"
#include "texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = fuzz_dir() + "/input.png";
    write_input(path, data, size);
    loadPNGTexture(path.c_str());
    return 0;
}
