/*
 * Moves a fragment up and down along half a sine wave, or dims it when reduced motion is on.
 * Restart notes the rest height and puzzle status, Update advances the lift, and Finish ends it. A
 * changed status ends it without touching the position, which by then belongs to the drag.
 */
#include "playground/FragmentLift.h"

#include "core/AccessibilityOptions.h"
#include "core/FragmentController.h"
#include "engine/Time.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

// How dark a fragment grows at the middle of the fade that stands in for the lift.
constexpr float kDimming = 0.5f;

} // namespace

void FragmentLift::Restart() {
    // A restart in mid-lift keeps the first rest height. Read again at 2.3 during a lift from 2.0,
    // it would leave the fragment 0.3 too high.
    if (!m_Lifting)
        m_RestY = GetTransform().Position().y;
    if (const FragmentController* fragment = GetComponent<FragmentController>())
        m_Status = fragment->PuzzleStatus();
    m_Lifting = true;
    m_Time = 0;
}

void FragmentLift::Stop() {
    if (m_Lifting)
        Finish(true);
}

void FragmentLift::Update() {
    if (!m_Lifting)
        return;
    const FragmentController* fragment = GetComponent<FragmentController>();
    if (!fragment || fragment->PuzzleStatus() != m_Status) {
        Finish(false);
        return;
    }
    m_Time += engine::Time::UnscaledDeltaTime();
    if (m_Time >= Duration) {
        Finish(true);
        return;
    }
    if (AccessibilityOptions::ReducedMotion()) {
        m_Dimmed = true;
        GetComponent<FragmentController>()->SetBrightness(
            1 - kDimming * std::sin(std::numbers::pi_v<float> * m_Time / Duration));
        return;
    }
    engine::Vector3 position = GetTransform().Position();
    // With the defaults the peak comes at 0.35 s: a rest height of 2.0 gives 2.3.
    position.y = m_RestY + Height * std::sin(std::numbers::pi_v<float> * m_Time / Duration);
    GetTransform().SetPosition(position);
}

void FragmentLift::Finish(bool restore) {
    m_Lifting = false;
    // Brightness is restored on every ending, even when the position is left alone.
    if (std::exchange(m_Dimmed, false))
        if (FragmentController* fragment = GetComponent<FragmentController>())
            fragment->SetBrightness(1);
    if (restore) {
        engine::Vector3 position = GetTransform().Position();
        position.y = m_RestY;
        GetTransform().SetPosition(position);
    }
}
