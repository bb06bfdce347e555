// The soundtrack, streamed to the ALSA "default" playback device.
#pragma once

void InitMusic(const char *path);
void AsyncPlay();
void FreeMusic();
