// The picture zoom and the closing credits, 272 s to the end: flat pictures
// on the screen quad, each through its own program. Every routine selects its
// program and makes unit 0 active before it binds, so nothing depends on what
// the zoom leaves behind (unit 2 active).
#include <cmath>

#include "nimbora.h"

// The zoom falls quickly at first and ever slower, and holds just above one
// half, where the shader shows the second picture whole.
static const double ZOOM_FLOOR = 0.5013;

void tilling_picture(GLuint first, GLuint second, float start, float now)
{
    float d = now - start;
    double zoom = 1 - std::log(1.0 + d) / 4.7;
    if (zoom < ZOOM_FLOOR)
        zoom = ZOOM_FLOOR;

    glUseProgram(tilling_prg);
    glActiveTexture(GL_TEXTURE0);
    set_sampler(tilling_prg, "balloon", 0);
    glBindTexture(GL_TEXTURE_2D, first);
    // The first picture is seen as pixels while the zoom passes through its
    // tiles; the filter stays on it for the rest of the run.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glActiveTexture(GL_TEXTURE1);
    set_sampler(tilling_prg, "tilling", 1);
    glBindTexture(GL_TEXTURE_2D, tillingtex);
    glActiveTexture(GL_TEXTURE2);
    set_sampler(tilling_prg, "newimage", 2);
    glBindTexture(GL_TEXTURE_2D, second);
    set_float(tilling_prg, "zoom", (float)zoom);
    draw_a_quad();
}

void unlimited_picture_zoom(float start, float now)
{
    // Compared in single precision: at the eye's mark itself (281.5 s)
    // neither pair draws and the frame shows only the cleared background.
    const float eye = (float)cue_mark("eye");
    if (now < eye)
        tilling_picture(ballstiltex, eyestiltex, start, now);
    if (now > eye)
        tilling_picture(eyestiltex, girlstiltex, eye, now);
    glUseProgram(0);
}

// A name credit: its picture revealed over x seconds, laid out by the name's
// width-to-height ratio in the picture.
static void credit(GLuint picture, float x, float aspect)
{
    glUseProgram(credit_prg);
    glActiveTexture(GL_TEXTURE0);
    set_sampler(credit_prg, "who", 0);
    glBindTexture(GL_TEXTURE_2D, picture);
    set_float(credit_prg, "time", x);
    set_float(credit_prg, "aspect", aspect);
    draw_a_quad();
}

void velk(float x) { credit(velktex, x, 1.92f); }
void dornic(float x) { credit(dornictex, x, 2.95f); }
void ulvaro(float x) { credit(ulvarotex, x, 3.24f); }

void orvalis()
{
    glUseProgram(title_prg);
    glActiveTexture(GL_TEXTURE0);
    set_sampler(title_prg, "who", 0);
    set_float(title_prg, "aspect", 1.52f);
    glBindTexture(GL_TEXTURE_2D, qxtex);
    draw_a_quad();
}

void lumetto(float x)
{
    glUseProgram(fade_prg);
    glActiveTexture(GL_TEXTURE0);
    set_sampler(fade_prg, "texture", 0);
    glBindTexture(GL_TEXTURE_2D, lumettotex);
    set_float(fade_prg, "percent", x / 9.51f);  // 1 at 9.51 s, then on without end
    draw_a_quad();
}
