// The picture zoom and the closing credits, 272 s to the end.
#include "nimbora.h"

void tilling_picture(GLuint first, GLuint second, float start, float now) {}
void unlimited_picture_zoom(float start, float now) {}
void velk(float x) {}
void dornic(float x) {}
void ulvaro(float x) {}
void orvalis() {}
void lumetto(float x) {}
