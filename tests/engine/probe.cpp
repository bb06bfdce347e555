// engine_probe DIR: runs the setup in DIR, then each routine under test once,
// each after a glPassThrough marker (ignored outside feedback mode), then the
// teardown. Traced with apitrace and run under valgrind by the tests.
#include <unistd.h>

#include <cstdio>

#include "frame_clock.h"
#include "frame_window.h"
#include "nimbora.h"

static void mark(int section) { glPassThrough((GLfloat)section); }

int main(int argc, char **argv)
{
    if (argc != 2 || chdir(argv[1]) != 0) {
        printf("usage: engine_probe DIR\n");
        return 2;
    }
    if (!openFrameWindow(1024, 768))
        return 1;
    mark(100);
    init_nimbora(1024, 768);
    mark(1);
    drawlogo(0, 0);
    mark(2);
    drawlogo(0, 33);
    mark(3);
    drawParticle(45, 0.4f, 0.1f, 0.1f, 0.42f, 0.03f, -0.1f, &leftjet);
    mark(4);
    drawsky();
    mark(5);
    drawsky2();
    mark(6);
    drawsky3();
    mark(7);
    draw_a_quad();
    mark(8);
    explodeTriangles(ballexplode, balloon ? balloon->indices_len / 3 : 0, 1.5f);
    mark(9);
    holdTime(16);
    draw_nimbora();
    mark(10);
    free_nimbora();
    mark(11);
    closeFrameWindow();
    return 0;
}
