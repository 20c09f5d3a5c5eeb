/*
 * Turns the number of failures in a row into a growing, randomised wait.
 */
#include "services/RetryBackoff.h"

#include <algorithm>
#include <cmath>

namespace {

// 2^40 intervals are far above any cap; the count stops growing there.
constexpr int kMaximumDoublings = 40;

} // namespace

RetryBackoff::RetryBackoff(double intervalSeconds, double capSeconds)
    : m_Interval(std::max(intervalSeconds, 0.0)), m_Cap(std::max(capSeconds, m_Interval)) {}

double RetryBackoff::Succeeded() {
    m_Failures = 0;
    return m_Interval;
}

double RetryBackoff::Failed(double draw) {
    m_Failures = std::min(m_Failures + 1, kMaximumDoublings);
    // With interval 600 and cap 3600, the first failure waits 600 to 1200, the second 1200 to
    // 2400, the third 1800 to 3600.
    const double ceiling = std::min(m_Cap, std::ldexp(m_Interval, m_Failures));
    const double floor = std::max(m_Interval, ceiling / 2);
    return floor + std::clamp(draw, 0.0, 1.0) * (ceiling - floor);
}
