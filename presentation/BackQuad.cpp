/*
 * Colours a board cell's quad each frame by blending its normal colour into its shadowed one by
 * the shadow factor.
 */
#include "presentation/BackQuad.h"

#include "core/PresentationSettings.h"
#include "engine/Random.h"
#include "engine/render/Material.h"

namespace {

const engine::Color& Pick(const std::vector<engine::Color>& colors, int index) {
    // Wraps the index into the list: index 12 with 5 colours picks entry 2. The list must not be
    // empty.
    return colors[static_cast<size_t>(index) % colors.size()];
}

} // namespace

void BackQuad::Awake() {
    m_ColorIndexGenerator = engine::Random::Range(0, 1000000);
}

void BackQuad::Update() {
    const PresentationSettings* settings = StepShadowFactor();
    if (!settings || !MyRenderer)
        return;
    const engine::Color& normal = Pick(settings->BackQuadNormalColors, m_ColorIndexGenerator);
    const engine::Color& shadowed = Pick(settings->BackQuadShadowedColors, m_ColorIndexGenerator);
    MyRenderer->GetMaterial().SetColor(engine::Color::Lerp(normal, shadowed, m_ShadowFactor));
}
