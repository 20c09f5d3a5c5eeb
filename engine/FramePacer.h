#pragma once

namespace engine {

// Decides how long the frame loop sleeps after presenting a frame. Frames run at the display's
// refresh rate, or at a lower cap of the player's: where presenting waits for the display (vsync)
// that wait paces the loop and nothing is added; where presents come back before the frame's slot
// is over (no vsync, as under Xvfb or on some drivers, even when the present itself draws the
// frame) the loop sleeps until the slot ends. While the window is
// hidden nothing is drawn and the loop ticks at kHiddenFramesPerSecond, for input and audio; while it
// rests (its frames change nothing, or only drifting decorations, engine/platform/FrameRest) it ticks
// at kRestingFramesPerSecond, and what drifts goes on at that rate.
// Times are seconds on one steady clock; the class reads no clock itself.
class FramePacer {
public:
    static constexpr double kDefaultRefreshRate = 60;
    static constexpr double kHiddenFramesPerSecond = 10;
    static constexpr double kRestingFramesPerSecond = 6;

    // refreshRate: the display's frames per second (0 or less when unknown: 60); maxFps: the
    // player's cap (0: none).
    FramePacer(double refreshRate, int maxFps);

    // Seconds to sleep now, at the end of a frame whose present took presentSeconds.
    double SleepAfterFrame(double now, double presentSeconds, bool hidden, bool resting = false);

    double FrameInterval() const { return m_Interval; }

private:
    double Sleep(double now, double presentSeconds, bool hidden, bool resting);

    double m_RefreshInterval;
    double m_Interval;
    bool m_Capped;
    double m_Deadline = -1;
    // When the frame now ending began: the end of the previous one and its sleep.
    double m_FrameStart = -1;
};

} // namespace engine
