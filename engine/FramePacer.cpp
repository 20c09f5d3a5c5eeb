#include "engine/FramePacer.h"

#include <algorithm>

namespace engine {

namespace {

// A present that blocks this long (of a refresh interval) was held back for the display.
constexpr double kThrottledPresentShare = 0.25;

} // namespace

FramePacer::FramePacer(double refreshRate, int maxFps) {
    const double refresh = refreshRate > 0 ? refreshRate : kDefaultRefreshRate;
    m_RefreshInterval = 1.0 / refresh;
    m_Capped = maxFps > 0 && maxFps < refresh;
    m_Interval = m_Capped ? 1.0 / maxFps : m_RefreshInterval;
}

double FramePacer::SleepAfterFrame(double now, double presentSeconds, bool hidden) {
    const double interval = hidden ? std::max(m_Interval, 1.0 / kHiddenFramesPerSecond) : m_Interval;
    const bool throttled = !hidden && presentSeconds >= kThrottledPresentShare * m_RefreshInterval;
    if ((throttled && !m_Capped) || m_Deadline < 0) {
        m_Deadline = now;
        return 0;
    }
    m_Deadline += interval;
    // Behind by a whole slot (a stall, a slow frame): start afresh rather than rush to catch up.
    if (m_Deadline < now - interval)
        m_Deadline = now;
    return std::max(0.0, m_Deadline - now);
}

} // namespace engine
