// The fixed GL state of the demo, set once by the setup after the pictures
// are loaded, and the perspective that two scenes set again. Apart from the
// setup so that the mesh viewer shares it.
#include "nimbora.h"

// The aspect stays 4/3 whatever the screen's size.
void load_perspective(double fovy)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovy, 1.3333333333333333, 1, 15000);
}

void set_fixed_state()
{
    static const GLfloat no_ambient[4] = {0, 0, 0, 0};
    static const GLfloat light_ambient[4] = {0.75f, 0.75f, 0.75f, 1};
    static const GLfloat white[4] = {1, 1, 1, 1};
    static const GLfloat light_position[4] = {1, 1, 1, 1};
    static const GLfloat black[4] = {0, 0, 0, 0};

    glClearColor(0.42f, 0.5f, 0.55f, 1.0f);
    load_perspective(60);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    // Only now: every picture went up under the default alignment of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, no_ambient);
    // The modelview is still the identity: the light stays fixed to the viewer.
    glLightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    glEnable(GL_LIGHT0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMateriali(GL_FRONT, GL_SHININESS, 10);
    glMaterialfv(GL_FRONT, GL_EMISSION, black);
}
