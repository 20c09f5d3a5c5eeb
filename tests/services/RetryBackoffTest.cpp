/*
 * Checks the wait that RetryBackoff returns after each failure or success, passing the random draw
 * in so that every result is exact.
 */
#include "services/RetryBackoff.h"

#include <gtest/gtest.h>

// Failure n waits between half and all of 10 * 2^n seconds, capped at 300. The third spans 40 to
// 80, so a draw of 0.5 gives 60. Draws outside 0 to 1 are clamped.
TEST(RetryBackoffTest, FailuresDoubleTheWaitUpToTheCapWithJitterAndASuccessStartsAgain) {
    struct Step {
        bool Failure;
        double Draw;
        double Wait;
    };
    // Interval 10 s, cap 300 s.
    const Step steps[] = {
        {true, 0, 10},    {true, 1, 40},  {true, 0.5, 60}, {true, 0, 80}, {true, 1, 300},
        {true, 0, 150},   {true, 1, 300}, {false, 0, 10},  {true, 1, 20}, {true, 0, 20},
        {false, 0.7, 10}, {true, 2, 20},  {true, -1, 20},
    };
    RetryBackoff backoff(10, 300);
    int failures = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        failures = step.Failure ? failures + 1 : 0;
        EXPECT_DOUBLE_EQ(step.Failure ? backoff.Failed(step.Draw) : backoff.Succeeded(), step.Wait);
        EXPECT_EQ(backoff.Failures(), failures);
    }
}

TEST(RetryBackoffTest, ALongOutageStaysAtTheCapAndACapBelowTheIntervalIsTheInterval) {
    RetryBackoff outage(10, 300);
    for (int i = 0; i < 10000; ++i)
        outage.Failed(1);
    EXPECT_DOUBLE_EQ(outage.Failed(1), 300);
    EXPECT_DOUBLE_EQ(outage.Failed(0), 150);

    RetryBackoff low(60, 10);
    EXPECT_DOUBLE_EQ(low.Failed(1), 60);
    // Half the cap would be 30, but no wait drops below the interval.
    EXPECT_DOUBLE_EQ(low.Failed(0), 60);
}
