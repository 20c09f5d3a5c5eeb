#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneSingleton.h"

#include <vector>

namespace engine {
class SceneObject;
}

// The glow over a hint's cells: one soft quad over each cell, in front of the fragments, pulsing for
// a few seconds and then gone. Its quads are clones of the light grid's template, coloured here.
class HintGlow : public engine::SceneSingleton<HintGlow> {
public:
    float Duration = 3;
    float PulsesPerSecond = 1.2f;
    engine::Color GlowColor{1, 0.9f, 0.45f, 1};
    // In front of the fragments, in the playground's local units.
    float Z = -0.5f;

    // Starts the glow over the board cells of these position hashes.
    void GlowCells(const std::vector<int>& hashes);
    // The cells glowing now, in the order given.
    const std::vector<int>& GlowingCells() const { return m_Cells; }
    bool IsGlowing() const { return !m_Cells.empty(); }

protected:
    void Awake() override { s_ActiveInstance = this; }
    void Update() override;

private:
    engine::SceneObject* QuadAt(size_t index);
    void HideAll();

    std::vector<engine::Ref<engine::SceneObject>> m_Quads;
    std::vector<int> m_Cells;
    float m_Time = 0;
};
