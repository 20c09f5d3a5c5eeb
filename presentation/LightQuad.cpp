#include "presentation/LightQuad.h"

#include "core/PresentationSettings.h"
#include "engine/render/Material.h"

namespace {

// Below this a light is invisible, so it is not drawn at all.
constexpr float kVisibleFactor = 0.0001f;

} // namespace

void LightQuad::Update() {
    const PresentationSettings* settings = StepShadowFactor();
    if (!settings || !MyRenderer)
        return;
    MyRenderer->GetMaterial().SetColor(
        engine::Color::Lerp(settings->LightInactiveColor, settings->LightActiveColor, m_ShadowFactor));
    MyRenderer->SetEnabled(m_ShadowFactor > kVisibleFactor);
}
