// Ogg Vorbis encoding of the finished mix with libvorbisenc.
#pragma once
#include <vector>

// Encodes 44.1 kHz stereo at VBR `quality` (-0.1..1) into `path`, through a
// temporary file renamed at the end so a failed run never leaves half a file.
// The stream's serial number is fixed, so equal input gives equal bytes.
// Returns false (after one line on standard output) on failure.
bool syn_encode_ogg(const char *path, const std::vector<float> &l, const std::vector<float> &r, float quality,
                    bool progress);

// Highest true peak (dBFS, 4x oversampled) of an Ogg Vorbis file as the
// decoder gives it back; +100 when the file cannot be read.
double syn_decoded_true_peak_db(const char *path);
