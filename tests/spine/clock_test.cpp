// The demo clock against the monotonic clock.
#include <gtest/gtest.h>
#include <time.h>

#include <thread>

#include "qx_time.h"

static double monotonic_now()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

TEST(Clock, StartsAtZeroAndFollowsTheMonotonicClock)
{
    // Holds only while nothing earlier in this process has called startTime().
    EXPECT_EQ(qx_start_time, 0.0);
    startTime();
    double first = getTimeInterval();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 0.001);
    // The start is kept as absolute monotonic seconds, which the later check subtracts.
    EXPECT_NEAR(qx_start_time, monotonic_now(), 0.01);

    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    double later = getTimeInterval();
    EXPECT_NEAR(later, monotonic_now() - qx_start_time, 0.001);
    // sleep_for waits at least 120 ms, so 0.12 is a floor; 0.5 leaves room for a late wake-up.
    EXPECT_GE(later, 0.12);
    EXPECT_LT(later, 0.5);
}
