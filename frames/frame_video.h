// Capture to video: frames piped as raw pixels into ffmpeg, which encodes
// them as H.264 and muxes them with the soundtrack into an MP4 file.
#pragma once
#include <cstdint>

// The soundtrack's length in seconds as the Vorbis decoder reports it, or a
// negative value (after one printed line) when the file cannot be read.
double soundtrackSeconds(const char *path);

// Starts ffmpeg (found on PATH, run with an argument vector, no shell)
// reading width x height RGBA frames, bottom row first as GL reads them, at
// fps frames a second, and muxing them with the soundtrack into
// out_path. ffmpeg writes a file beside out_path that takes its name only
// when finishVideo succeeds, so a failed capture leaves no broken video and
// keeps an older one. Prints one line and returns false on failure.
bool openVideo(const char *out_path, const char *soundtrack, int width, int height, int fps);

// Hands one frame (width * height * 4 bytes) to ffmpeg. Prints one line and
// returns false when ffmpeg no longer takes frames.
bool writeVideoFrame(const uint8_t *rgba);

// Ends the stream and waits for ffmpeg. With ok false (the caller gave up)
// the partial file is removed. Prints one line and returns false when
// ffmpeg failed.
bool finishVideo(bool ok);
