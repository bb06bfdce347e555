/*
 * Gives the engine tests a clock they set by hand, one shared GL context and a way to run the
 * setup in another directory. When the engine calls startTime, the GL and setup state of that
 * moment is copied into clock_start for tests to check later; getTimeInterval then returns
 * whatever test_now holds. The window opens before the first test and closes after the last.
 */
#include "engine_env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "frame_window.h"
#include "nimbora.h"
#include "qx_time.h"

// ---- the test clock ----
double qx_start_time = 0;
double test_now = 0;
ClockStartSnapshot clock_start;

void startTime()
{
    clock_start.starts++;
    glGetIntegerv(GL_MATRIX_MODE, &clock_start.matrix_mode);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    clock_start.modelview_identity = true;
    // The diagonal of the flat 4x4 array sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; i++)
        clock_start.modelview_identity &= m[i] == (i % 5 == 0 ? 1.0f : 0.0f);
    clock_start.programs_built = fade_prg != 0;
    clock_start.weights_loaded = attrib != nullptr;
}

double getTimeInterval() { return test_now; }

void init_in(const char *dir, int width, int height)
{
    InDir in(dir);
    init_nimbora(width, height);
}

// One GL context for the whole test program, as the demo has.
class GLEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(openFrameWindow(1024, 768)) << "needs the test bench's display"; }
    void TearDown() override { closeFrameWindow(); }
};

// GoogleTest takes ownership of the environment and deletes it, so nothing here may.
static ::testing::Environment *const gl_env =
    ::testing::AddGlobalTestEnvironment(new GLEnvironment);

InDir::InDir(const std::string &dir)
{
    char here[PATH_MAX];
    if (getcwd(here, sizeof here))
        before = here;
    if (chdir(dir.c_str()) != 0)
        ADD_FAILURE() << "cannot enter " << dir;
}

InDir::~InDir()
{
    if (chdir(before.c_str()) != 0)
        ADD_FAILURE() << "cannot go back to " << before;
}
