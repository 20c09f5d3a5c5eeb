/*
 * Lights a set of cells with quads that are kept and reused between hints. GlowCells hides the old
 * glow, places one quad per cell and calls Update, which colours them and hides them all once
 * Duration has passed. An empty cell list means that nothing glows.
 */
#include "playground/HintGlow.h"

#include "core/AccessibilityOptions.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "playground/PlaygroundController.h"
#include "presentation/BoardLightController.h"
#include "presentation/LightQuad.h"

#include <cmath>
#include <numbers>

void HintGlow::GlowCells(const std::vector<int>& hashes) {
    // Without this, a hint of three cells after one of five would leave two old quads showing.
    HideAll();
    const PlaygroundController* playground = PlaygroundController::ActiveInstance();
    if (!playground)
        return;
    m_Cells = hashes;
    m_Time = 0;
    for (size_t i = 0; i < m_Cells.size(); ++i) {
        engine::SceneObject* quad = QuadAt(i);
        if (!quad)
            continue;
        // The hash holds the column times 100 plus the row. On a board 8 by 8, hash 305 is column
        // 3, row 5, and its centre lies at -0.5, 1.5 from the middle.
        const int x = m_Cells[i] / 100, y = m_Cells[i] % 100;
        quad->GetTransform().SetLocalPosition({static_cast<float>(x) - playground->BoardSizeX * 0.5f + 0.5f,
                                               static_cast<float>(y) - playground->BoardSizeY * 0.5f + 0.5f,
                                               Z});
        quad->SetActive(true);
    }
    // Colours the quads at once, so that they do not appear in the colour left by the last glow or
    // the template.
    Update();
}

void HintGlow::Update() {
    if (m_Cells.empty())
        return;
    m_Time += engine::Time::UnscaledDeltaTime();
    if (m_Time >= Duration) {
        HideAll();
        return;
    }
    // Fades in and out over the whole glow, pulsing within.
    const float envelope = std::sin(std::numbers::pi_v<float> * m_Time / Duration);
    // With less motion the glow only fades in and out.
    const float pulse =
        AccessibilityOptions::ReducedMotion()
            ? 1
            : 0.75f + 0.25f * std::cos(2 * std::numbers::pi_v<float> * PulsesPerSecond * m_Time);
    engine::Color color = AccessibilityOptions::ColourBlindPalette()
                              ? AccessibilityOptions::ColourBlindSafePalette().Glow
                              : GlowColor;
    // The default pulse runs between 0.5 and 1. At 1.5 s the envelope is 1 and the pulse about
    // 0.83, so the alpha is scaled by 0.83.
    color.a *= envelope * pulse;
    // There can be fewer quads than cells when the template was not available, so both sizes limit
    // the loop.
    for (size_t i = 0; i < m_Cells.size() && i < m_Quads.size(); ++i)
        if (engine::SceneObject* quad = m_Quads[i].Get())
            if (auto* renderer = quad->GetComponent<engine::MeshRenderer>())
                renderer->GetMaterial().SetColor(color);
}

// Made on first use, from the light grid's template, without the light's own fading.
engine::SceneObject* HintGlow::QuadAt(size_t index) {
    while (m_Quads.size() <= index) {
        const BoardLightController* lights = BoardLightController::ActiveInstance();
        if (!lights || !lights->BackQuadTemplate)
            return nullptr;
        engine::SceneObject* quad =
            engine::SceneObject::Instantiate(*lights->BackQuadTemplate, &GetTransform());
        quad->SetName("HintGlowQuad");
        if (auto* light = quad->GetComponent<LightQuad>())
            light->SetEnabled(false);
        if (auto* renderer = quad->GetComponent<engine::MeshRenderer>())
            renderer->SetEnabled(true);
        // Stays hidden until GlowCells has given it a position.
        quad->SetActive(false);
        m_Quads.push_back(quad);
    }
    return m_Quads[index].Get();
}

void HintGlow::HideAll() {
    // Emptying the list also stops Update, while the quads are only switched off, ready for the
    // next hint.
    m_Cells.clear();
    for (const auto& quad : m_Quads)
        if (engine::SceneObject* object = quad.Get())
            object->SetActive(false);
}
