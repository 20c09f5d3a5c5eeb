#pragma once

namespace engine {

// When the frame loop may slow down, from what the last frames changed on the screen: after
// kFramesToRest frames in a row that changed nothing the loop is Still; after as many in which
// nothing but drifting decorations moved (ScreenRecorder::LastFrameOnlyDrifted) it is Drifting,
// and the drift can go on at a lower rate; any other change makes it Playing again at once. The
// page's loop and the window's pacer follow the same record.
class FrameRest {
public:
    enum class State { Playing, Drifting, Still };
    static constexpr int kFramesToRest = 10;

    // Follows a frame just finished; returns the state after it.
    State Follow(bool unchanged, bool onlyDrifted);
    // Follows the screen recorder's last frame.
    State FollowLastFrame();
    State Current() const { return m_State; }

private:
    int m_QuietFrames = 0;
    int m_StillFrames = 0;
    State m_State = State::Playing;
};

} // namespace engine
