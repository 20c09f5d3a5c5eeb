/*
 * Queues the time of each frame, drops those older than one second and shows the queue's length as
 * the rate.
 */
#include "shell/FPSCounter.h"

#include "engine/Time.h"
#include "engine/ui/Text.h"

#include <string>

namespace {

float Now() {
    return static_cast<float>(engine::Time::TimeSinceStartup());
}

} // namespace

void FPSCounter::Awake() {
    FpsText = GetComponent<engine::Text>();
}

void FPSCounter::Update() {
    m_FrameTimes.push_back(Now());
    while (!m_FrameTimes.empty() && m_FrameTimes.front() < Now() - 1)
        m_FrameTimes.pop_front();
    // The label refreshes on its own schedule, while frames are counted on every update.
    if (Now() > m_Timer) {
        if (engine::Text* text = FpsText.Get())
            text->SetText("FPS: " + std::to_string(m_FrameTimes.size()));
        m_Timer = Now() + RefreshRate;
    }
}
