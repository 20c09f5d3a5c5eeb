#pragma once

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Component.h"
#include "engine/OrderedMap.h"
#include "engine/Ref.h"
#include "engine/render/MeshRenderer.h"

#include <vector>

struct PresentationSettings;

// A board-shading quad that is marked while a fragment covers its cell and blends its colour
// towards the marked look over time. Base of BackQuad and LightQuad.
class ShadedQuad : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> MyRenderer;

    bool IsShadowed() const { return m_IsShadowed; }
    void SetShadow(bool isShadowed) { m_IsShadowed = isShadowed; }
    // The blend between the unmarked (0) and the marked (1) colour.
    float ShadowFactor() const { return m_ShadowFactor; }

    // Marks exactly the quads under the tiles of fragments that are not lying beside the board;
    // true when a quad is marked now that was not marked before.
    template <typename Quad>
    static bool MarkFragments(engine::OrderedMap<int, engine::Ref<Quad>>& quads,
                              const std::vector<FragmentController*>& fragments);

protected:
    // Moves the factor towards the mark by the frame's share of the animation speed; the settings
    // of the active playground, or null when there is none.
    const PresentationSettings* StepShadowFactor();

    float m_ShadowFactor = 0;
    bool m_IsShadowed = false;

private:
    bool m_WasShadowed = false;
};

template <typename Quad>
bool ShadedQuad::MarkFragments(engine::OrderedMap<int, engine::Ref<Quad>>& quads,
                               const std::vector<FragmentController*>& fragments) {
    // Each quad remembers its previous mark, which spares a set of them on every pointer move.
    for (auto& entry : quads)
        if (ShadedQuad* quad = entry.Value.Get()) {
            quad->m_WasShadowed = quad->m_IsShadowed;
            quad->m_IsShadowed = false;
        }
    bool result = false;
    for (FragmentController* fragment : fragments) {
        if (fragment->PuzzleStatus() == PuzzleStatus::LayingOutsideBoard)
            continue;
        for (PuzzleTile* tile : fragment->GetAllTiles()) {
            const engine::Ref<Quad>* found = quads.Find(tile->CurrentBoardHash());
            ShadedQuad* quad = found ? found->Get() : nullptr;
            if (!quad)
                continue;
            quad->m_IsShadowed = true;
            result = result || !quad->m_WasShadowed;
        }
    }
    return result;
}
