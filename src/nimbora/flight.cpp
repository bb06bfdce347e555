// The opening flight, 33 s to 99 s: the balloon over the forest, the dragon,
// and the balloon picture blown by the wind.
#include "nimbora.h"

void stage_1(double start, double now) {}
void stage_2(double start, double now) {}
void stage_3(double start, double now) {}
void stage_4(double start, double now) {}
void stage_5(double start, double now) {}
void stage_6(double start, double now) {}
void drawBalloon(float a, float b) {}
