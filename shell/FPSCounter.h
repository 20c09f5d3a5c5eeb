#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <list>

namespace engine {
class Text;
}

// Shows how many frames the last second had, refreshed every RefreshRate seconds.
class FPSCounter : public engine::Behaviour<FPSCounter> {
public:
    // Taken from the same object when it wakes.
    engine::Ref<engine::Text> FpsText;
    float RefreshRate = 1;

protected:
    void Awake() override;
    void Update() override;

private:
    // Unscaled time at which the label is next updated.
    float m_Timer = 1;
    // Unscaled times of the frames of the last second, oldest first.
    std::list<float> m_FrameTimes;
};
