// The timeline: which scene draws at which demo time.
#include "nimbora.h"
#include "qx_time.h"

void draw_nimbora()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
