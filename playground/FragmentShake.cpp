/*
 * Swings a fragment sideways around a remembered x with a shrinking sine wave, or dims it once
 * when reduced motion is on. Restart sets the clock to zero, Update applies the swing and Finish
 * ends it. The shake lasts only while the fragment's status is LayingOnBoard.
 */
#include "playground/FragmentShake.h"

#include "core/AccessibilityOptions.h"
#include "core/FragmentController.h"
#include "engine/Time.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// How dark a fragment grows at the middle of the fade that stands in for the shake.
constexpr float kDimming = 0.5f;

} // namespace

void FragmentShake::Restart() {
    // Read only when at rest, since x in mid-shake includes the swing and repeated restarts would
    // make the fragment drift.
    if (!m_Shaking)
        m_RestX = GetTransform().Position().x;
    m_Shaking = true;
    m_Time = 0;
}

void FragmentShake::Update() {
    if (!m_Shaking)
        return;
    const FragmentController* fragment = GetComponent<FragmentController>();
    if (!fragment || fragment->PuzzleStatus() != PuzzleStatus::LayingOnBoard) {
        Finish(false);
        return;
    }
    m_Time += engine::Time::UnscaledDeltaTime();
    if (m_Time >= Duration) {
        Finish(true);
        return;
    }
    const float fade = 1 - m_Time / Duration;
    if (AccessibilityOptions::ReducedMotion()) {
        m_Dimmed = true;
        GetComponent<FragmentController>()->SetBrightness(
            1 - kDimming * std::sin(std::numbers::pi_v<float> * m_Time / Duration));
        return;
    }
    // At 1/36 s, a quarter of a swing at the default rate, the sine is 1 and the fade about 0.94,
    // so x is off by about 0.076.
    const float swing = std::sin(2 * std::numbers::pi_v<float> * SwingsPerSecond * m_Time);
    engine::Vector3 position = GetTransform().Position();
    position.x = m_RestX + Amplitude * fade * swing;
    GetTransform().SetPosition(position);
}

void FragmentShake::Finish(bool restore) {
    m_Shaking = false;
    if (std::exchange(m_Dimmed, false))
        if (FragmentController* fragment = GetComponent<FragmentController>())
            fragment->SetBrightness(1);
    // The last frame seldom falls on the rest position, so x is set back exactly.
    if (restore) {
        engine::Vector3 position = GetTransform().Position();
        position.x = m_RestX;
        GetTransform().SetPosition(position);
    }
}
