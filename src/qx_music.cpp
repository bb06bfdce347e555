#include "qx_music.h"

void InitMusic(const char *) {}
void AsyncPlay() {}
void FreeMusic() {}
