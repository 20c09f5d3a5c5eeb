#include "playground/EndLevelAnimation.h"

#include "core/AccessibilityOptions.h"
#include "core/FragmentController.h"
#include "core/PresentationSettings.h"
#include "engine/SceneObject.h"
#include "playground/PlaygroundController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using engine::Vector3;

void EndLevelAnimation::ShowAt(float t) const {
    const PresentationSettings& settings = *m_Playground.PresentationSettings;
    const float f = std::clamp(1 - t * settings.FinalMergeAnimSpeed, 0.0f, 1.0f);
    FadeOutlines(f);
    // With less motion the picture takes its final size as it replaces the fragments, without a zoom.
    if (AccessibilityOptions::ReducedMotion()) {
        ZoomTowardsScreenWidth(f <= 0.1f ? 1 : 0);
        return;
    }
    float p = std::clamp(settings.FinalImageAnimSpeed * (t - 1 / settings.FinalMergeAnimSpeed), 0.0f, 1.0f);
    ZoomTowardsScreenWidth(std::clamp(EaseInOutCubic(p), 0.0f, 1.0f));
}

float EndLevelAnimation::EaseInOutCubic(float x) {
    if (x < 0.5f)
        return 4 * x * x * x;
    float u = 2 - 2 * x;
    return 1 - u * u * u / 2;
}

float EndLevelAnimation::EaseInOutSine(float x) {
    return -(std::cos(std::numbers::pi_v<float> * x) - 1) / 2;
}

// All fragments come to one depth; once the outlines have nearly gone the whole picture replaces them.
void EndLevelAnimation::FadeOutlines(float f) const {
    std::vector<FragmentController*> fragments = m_Playground.Fragments();
    for (FragmentController* fragment : fragments) {
        Vector3 p = fragment->GetTransform().Position();
        fragment->GetTransform().SetPosition({p.x, p.y, 0});
        fragment->SetNewOutline({f * 0.02f, f * 0.2f, f, 0});
    }
    if (f > 0.1f)
        return;
    for (FragmentController* fragment : fragments)
        fragment->GetSceneObject().SetActive(false);
    if (m_Playground.FinalImage)
        m_Playground.FinalImage->GetSceneObject().SetActive(true);
}

// At e = 1 the board's width is 95 % of the visible width and the board is back where it started.
void EndLevelAnimation::ZoomTowardsScreenWidth(float e) const {
    const engine::Camera* camera = m_Playground.MainCamera.Get();
    if (!camera)
        return;
    float target = camera->Aspect() *
                   (2 * camera->OrthographicSize / static_cast<float>(m_Playground.BoardSizeX)) * 0.95f;
    float start = m_Playground.PresentationSettings->BoardScale;
    float s = start + e * (target - start);
    m_Playground.GetTransform().SetLocalScale({s, s, s});
    // A view panned while zoomed in comes back to the middle as it zooms out.
    Vector3 from = m_Playground.PositionAtCompletion(), to = m_Playground.RestPosition();
    m_Playground.GetTransform().SetLocalPosition(from + (to - from) * e);
}
