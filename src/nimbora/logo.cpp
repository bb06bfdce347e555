// The waving title logo, 0 to 33 s.
#include "nimbora.h"

void initcanvas() {}
void drawlogo(double start, double now) {}
