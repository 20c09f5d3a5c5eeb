/*
 * Steps a quad's blend linearly by frame time; LightQuad::Update draws with the result.
 */
#include "presentation/ShadedQuad.h"

#include "core/Board.h"
#include "core/PresentationSettings.h"
#include "engine/Time.h"

#include <algorithm>

const PresentationSettings* ShadedQuad::StepShadowFactor() {
    const Board* board = Board::ActiveInstance();
    if (!board || !board->PresentationSettings)
        return nullptr;
    const PresentationSettings& settings = *board->PresentationSettings;
    float step = engine::Time::DeltaTime() * settings.BackQuadAnimationSpeed;
    // Speed 4 over 0.05 s steps 0.2, so 0.9 ends at 1.
    m_ShadowFactor = std::clamp(m_ShadowFactor + (m_IsShadowed ? step : -step), 0.0f, 1.0f);
    return &settings;
}
