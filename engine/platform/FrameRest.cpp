/*
 * Counts quiet frames in a row to tell the frame loop how far it may slow down.
 */
#include "engine/platform/FrameRest.h"

#include "engine/render/ScreenRecorder.h"

namespace engine {

FrameRest::State FrameRest::Follow(bool unchanged, bool onlyDrifted) {
    if (!unchanged && !onlyDrifted) {
        m_QuietFrames = m_StillFrames = 0;
        return m_State = State::Playing;
    }
    ++m_QuietFrames;
    // Drift breaks only the still run: six drifting frames and then four unchanged ones give
    // Drifting, and six more unchanged ones give Still.
    m_StillFrames = unchanged ? m_StillFrames + 1 : 0;
    if (m_StillFrames >= kFramesToRest)
        m_State = State::Still;
    else if (m_QuietFrames >= kFramesToRest)
        m_State = State::Drifting;
    return m_State;
}

FrameRest::State FrameRest::FollowLastFrame() {
    return Follow(ScreenRecorder::LastFrameUnchanged(), ScreenRecorder::LastFrameOnlyDrifted());
}

} // namespace engine
