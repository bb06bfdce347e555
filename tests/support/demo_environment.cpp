/*
 * The window must be open before the demo loads into it, and a failed fatal assertion leaves SetUp
 * at once, so ready_ never runs then.
 */
#include "demo_environment.h"

#include <unistd.h>

#include "frame_window.h"
#include "nimbora.h"

void DemoEnvironment::SetUp()
{
    ASSERT_EQ(chdir(NIMBORA_DEMO_DIR), 0);
    ASSERT_TRUE(openFrameWindow(320, 240)) << "no display: run inside tools/bench";
    init_nimbora(1024, 768);
    ASSERT_TRUE(terrain && balloon) << "the content is missing: build the demo's data first";
    if (ready_)
        ready_();
}

void DemoEnvironment::TearDown()
{
    free_nimbora();
    closeFrameWindow();
}
