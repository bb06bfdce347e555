// The demo clock against the time of day.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <thread>

#include "qx_time.h"

static double now_of_day()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

TEST(Clock, StartsAtZeroAndFollowsTheTimeOfDay)
{
    // This has to come before startTime(), after which the variable is expected to hold the time
    // of day.
    EXPECT_EQ(qx_start_time, 0.0);
    startTime();
    double first = getTimeInterval();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 0.001);
    EXPECT_NEAR(qx_start_time, now_of_day(), 0.01);

    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    double later = getTimeInterval();
    EXPECT_NEAR(later, now_of_day() - qx_start_time, 0.001);
    EXPECT_GE(later, 0.12);
    // sleep_for guarantees only a minimum, so the upper bound leaves room for a late wake-up.
    EXPECT_LT(later, 0.5);
}
