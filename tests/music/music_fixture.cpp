// Writes a test soundtrack and, beside it, the samples the decoder gives back
// for it: music_fixture OUT.ogg RATE CHANNELS SECONDS writes OUT.ogg and
// OUT.ogg.raw (interleaved S16_LE).
#include <cstdio>
#include <cstdlib>

#include "tone_ogg.h"

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: music_fixture OUT.ogg RATE CHANNELS SECONDS\n");
        return 2;
    }
    std::string path = argv[1];
    if (!write_tone_ogg(path, atoi(argv[2]), atoi(argv[3]), atof(argv[4]))) {
        fprintf(stderr, "music_fixture: cannot write %s\n", path.c_str());
        return 1;
    }
    int rate = 0, channels = 0;
    std::vector<short> samples = decode_ogg(path, &rate, &channels);
    FILE *raw = fopen((path + ".raw").c_str(), "wb");
    if (!raw || fwrite(samples.data(), 2, samples.size(), raw) != samples.size() || fclose(raw)) {
        fprintf(stderr, "music_fixture: cannot write %s.raw\n", path.c_str());
        return 1;
    }
    return 0;
}
