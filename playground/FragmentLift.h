#pragma once

#include "core/PuzzleStatus.h"
#include "engine/Component.h"

// A fragment rises a little and settles back where it stood, to show the player which one a hint
// means. A pick-up or a put-down during it ends it at once, leaving the position to the drag.
class FragmentLift : public engine::Behaviour<FragmentLift> {
public:
    float Duration = 0.7f;
    // How high it rises, in world units.
    float Height = 0.3f;

    void Restart();
    // Ends a lift at once, back where it started.
    void Stop();
    bool IsLifting() const { return m_Lifting; }

protected:
    void Update() override;

private:
    void Finish(bool restore);

    bool m_Lifting = false;
    // Faded instead of lifted, for less motion.
    bool m_Dimmed = false;
    float m_Time = 0;
    float m_RestY = 0;
    ::PuzzleStatus m_Status = ::PuzzleStatus::LayingOutsideBoard;
};
