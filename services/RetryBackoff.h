#pragma once

// How long a client waits before it tries a failing store again. After a success the wait is the
// normal interval; after the n-th failure in a row it is drawn from the upper half of
// min(cap, interval × 2^n), never below the interval, so that clients which failed together (a
// million installs facing one outage) spread out instead of coming back in step.
class RetryBackoff {
public:
    // A cap below the interval is taken as the interval.
    RetryBackoff(double intervalSeconds, double capSeconds);

    // The wait after a success; the failures are forgotten.
    double Succeeded();
    // The wait after one more failure; draw is a uniform number from 0 to 1 (the jitter).
    double Failed(double draw);
    // Failures since the last success.
    int Failures() const { return m_Failures; }

private:
    double m_Interval;
    double m_Cap;
    int m_Failures = 0;
};
