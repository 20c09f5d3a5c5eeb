#pragma once

#include "engine/Component.h"

// A short sideways shake of a fragment lying on the board, fading out, after which it stands exactly
// where it stood. A pick-up ends it at once: the drag owns the position from then on.
class FragmentShake : public engine::Behaviour<FragmentShake> {
public:
    float Duration = 0.5f;
    // Half the widest swing, in world units.
    float Amplitude = 0.08f;
    float SwingsPerSecond = 9;

    // Starts the shake anew from where the fragment stands (or stood, when it is shaking already).
    void Restart();
    bool IsShaking() const { return m_Shaking; }

protected:
    void Update() override;

private:
    void Finish(bool restore);

    bool m_Shaking = false;
    // Faded instead of shaken, for less motion.
    bool m_Dimmed = false;
    float m_Time = 0;
    float m_RestX = 0;
};
