// Greetings, escape, chase, teleport and the burst, 165.5 s to 272 s.
#include "nimbora.h"

void greetings() {}
void balloon_escape(float start, float now) {}
void chase_front(float start, float now) {}
void sideview(float start, float now) {}
void see_the_teleport(float start, float now) {}
void go_to_the_teleport(float start, float now) {}
void explode_balloon(float start, float now) {}
