#include "engine/FramePacer.h"

#include <algorithm>

namespace engine {

namespace {

// A present that blocks this long (of a refresh interval) may have been held back for the display.
constexpr double kThrottledPresentShare = 0.25;
// ... but only if the frame also filled its slot: a software renderer draws inside the present, which
// then takes long without any wait for the display, and the loop would run unpaced.
constexpr double kThrottledFrameShare = 0.9;

} // namespace

FramePacer::FramePacer(double refreshRate, int maxFps) {
    const double refresh = refreshRate > 0 ? refreshRate : kDefaultRefreshRate;
    m_RefreshInterval = 1.0 / refresh;
    m_Capped = maxFps > 0 && maxFps < refresh;
    m_Interval = m_Capped ? 1.0 / maxFps : m_RefreshInterval;
}

double FramePacer::SleepAfterFrame(double now, double presentSeconds, bool hidden, bool resting) {
    const double sleep = Sleep(now, presentSeconds, hidden, resting);
    m_FrameStart = now + sleep;
    return sleep;
}

double FramePacer::Sleep(double now, double presentSeconds, bool hidden, bool resting) {
    const double slowest = hidden ? kHiddenFramesPerSecond : resting ? kRestingFramesPerSecond : 0;
    const double interval = slowest > 0 ? std::max(m_Interval, 1.0 / slowest) : m_Interval;
    const bool filledSlot =
        m_FrameStart >= 0 && now - m_FrameStart >= kThrottledFrameShare * m_RefreshInterval;
    const bool throttled =
        !hidden && !resting && filledSlot && presentSeconds >= kThrottledPresentShare * m_RefreshInterval;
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
