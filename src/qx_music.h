// The soundtrack, streamed to the ALSA "default" playback device.
//
// InitMusic opens the device and the decoder, AsyncPlay queues two periods,
// starts the device and the refill thread, FreeMusic stops the thread and
// releases everything. The refill clears qx_isrunning (main.h) at the end of
// the stream. Without a soundtrack or a device the demo runs silently.
#pragma once
#include <alsa/asoundlib.h>

void InitMusic(const char *path);
// Moves the decoder to `seconds` into the stream, to the sample; before
// AsyncPlay (the refill then owns the decoder). A place at or past the end of
// the stream ends the music: it clears qx_isrunning and returns false.
bool SeekMusic(double seconds);
void AsyncPlay();
void FreeMusic();

// The length of the soundtrack at path in seconds, read without opening a
// device; -1 when it cannot be read.
double MusicSeconds(const char *path);

// The refill, on the refill thread after AsyncPlay. PlayingMusic decodes one
// period and writes it to `handle`; PlayingCallback writes whole periods while
// the device has room for them.
void PlayingMusic(snd_pcm_t *handle);
void PlayingCallback(snd_pcm_t *handle);

// The playback device; null unless InitMusic opened it.
extern snd_pcm_t *qx_audio;
// The device's period in frames (128 until InitMusic reads it back).
extern snd_pcm_uframes_t qx_frames;
