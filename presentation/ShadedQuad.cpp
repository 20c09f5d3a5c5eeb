#include "presentation/ShadedQuad.h"

#include "engine/Time.h"
#include "playground/PlaygroundController.h"
#include "presentation/PresentationSettings.h"

#include <algorithm>

const PresentationSettings* ShadedQuad::StepShadowFactor() {
    const PlaygroundController* playground = PlaygroundController::ActiveInstance();
    if (!playground || !playground->PresentationSettings)
        return nullptr;
    const PresentationSettings& settings = *playground->PresentationSettings;
    float step = engine::Time::DeltaTime() * settings.BackQuadAnimationSpeed;
    m_ShadowFactor = std::clamp(m_ShadowFactor + (m_IsShadowed ? step : -step), 0.0f, 1.0f);
    return &settings;
}
