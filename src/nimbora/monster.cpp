// The monster episode, 99 s to 165.5 s.
#include "nimbora.h"

void monster_from_cave(float start, float now) {}
void monster_in_forest(float start, float now) {}
void shadow_case(float start, float now) {}
void monster_viewpoint(float start, float now) {}
void dramatic_event(float start, float now) {}
