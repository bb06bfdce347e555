// Test soundtracks: a few seconds of tones, encoded with libvorbisenc, and
// the samples the decoder gives back for them.
#pragma once
#include <string>
#include <vector>

// Writes `path`: `seconds` of sound at `rate` Hz with `channels` channels.
// Channel 0 glides up from 220 Hz, channel 1 glides down from 1760 Hz with a
// pulse every 50 ms, so no stretch of either matches a shifted copy of itself
// or of the other. Returns false when the file cannot be written.
bool write_tone_ogg(const std::string &path, int rate, int channels, double seconds);

// Decodes `path` with libvorbisfile exactly as the music module asks for it
// (interleaved S16_LE); empty when it is not a readable Ogg Vorbis file.
std::vector<short> decode_ogg(const std::string &path, int *rate, int *channels);
