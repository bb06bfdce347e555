/*
 * Plays frames up to a late start and resets GL between rounds. keepStartState pushes the
 * attribute stacks before the setup; restartScenes frees the resources, pops that state and pushes
 * it again, so the next round has an entry to pop. Both jobs carry the window's viewport and
 * scissor box across in a PictureBox.
 */
#include "replay.h"

#include <initializer_list>

#include "frame_player.h"
#include "glapi.h"
#include "nimbora.h"

enum { REPLAY_FPS = 60 };

// The viewport and scissor box are the window's, changed by its resizes:
// they stay as they are whatever the scenes' state does.
struct PictureBox {
    GLint viewport[4], scissor[4];
};

static PictureBox keep_box()
{
    PictureBox box;
    glGetIntegerv(GL_VIEWPORT, box.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, box.scissor);
    return box;
}

static void put_box(const PictureBox &box)
{
    glViewport(box.viewport[0], box.viewport[1], box.viewport[2], box.viewport[3]);
    glScissor(box.scissor[0], box.scissor[1], box.scissor[2], box.scissor[3]);
}

void keepStartState()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
}

void catchUpTo(double t, const std::atomic<bool> *goes_on)
{
    PictureBox box = keep_box();
    FramePlayer player = startPlayer(REPLAY_FPS);
    // A step at exactly t is not played, and the flag is read between steps.
    while (stepTime(player) < t && goes_on->load())
        playStep(&player, false);
    put_box(box);
}

// The setup makes programs and shaders anew each time; the old ones go first.
static void release_programs()
{
    glUseProgram(0);
    GLuint shaders[2 * PROGRAM_ASSETS];
    int count = 0;
    for (const ProgramAsset &program : program_assets) {
        GLsizei n = 0;
        GLuint attached[2];
        if (*program.global)
            glGetAttachedShaders(*program.global, 2, &n, attached);
        for (GLsizei k = 0; k < n; k++) {
            // A shader attached to two programs is listed once, as its name is deleted only once
            // below.
            bool seen = false;
            for (int j = 0; j < count; j++)
                seen = seen || shaders[j] == attached[k];
            if (!seen && count < 2 * PROGRAM_ASSETS)
                shaders[count++] = attached[k];
        }
        glDeleteProgram(*program.global);
        *program.global = 0;
    }
    for (int j = 0; j < count; j++)
        glDeleteShader(shaders[j]);
}

void restartScenes(int width, int height)
{
    PictureBox box = keep_box();
    free_nimbora();
    release_programs();
    glDeleteTextures(1, &particletex);
    glPopClientAttrib();
    glPopAttrib();
    keepStartState();
    // The attribute stack does not save the matrices themselves, so they are reset here.
    for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glLoadIdentity();
    }
    // The pop brought back the older box, stale if the window was resized since.
    put_box(box);
    init_nimbora(width, height);
}
