// The cloud-sky walls and the full-screen quad.
#include "nimbora.h"

void drawsky() {}
void drawsky2() {}
void drawsky3() {}
void draw_a_quad() {}
