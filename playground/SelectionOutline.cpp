/*
 * Swaps a fragment's outline for the palette's selection band and back. A component on the
 * fragment holds the colour and width that Show read from a tile's material, for Hide to restore,
 * and it stays attached between selections.
 */
#include "playground/SelectionOutline.h"

#include "core/AccessibilityOptions.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

void SelectionOutline::Show(FragmentController& fragment) {
    const AccessibilityOptions::Palette& palette = AccessibilityOptions::CurrentPalette();
    if (palette.SelectionOutlineWidth <= 0)
        return;
    auto* outline = fragment.GetComponent<SelectionOutline>();
    if (!outline)
        outline = fragment.GetSceneObject().AddComponent<SelectionOutline>();
    // Only read while the band is off: a repeated Show would otherwise store the band itself as
    // the outline to restore.
    if (!outline->m_Shown) {
        // Read from what the tiles draw with, without giving them copies of their own.
        for (PuzzleTile* tile : fragment.GetAllTiles())
            if (auto* renderer = tile->GetSceneObject().GetComponent<engine::MeshRenderer>())
                if (const auto& material = renderer->SharedMaterial()) {
                    const engine::Vector4 c = material->GetVector("_OutlineColor");
                    outline->m_Color = {c.x, c.y, c.z, c.w};
                    outline->m_Width = material->GetVector("_OutlineWidth").x;
                    // The first tile with a material speaks for the whole fragment, since the
                    // outline is set on the fragment as one.
                    break;
                }
    }
    outline->m_Shown = true;
    fragment.SetOutline(palette.SelectionOutline, palette.SelectionOutlineWidth);
}

void SelectionOutline::Hide(FragmentController& fragment) {
    auto* outline = fragment.GetComponent<SelectionOutline>();
    if (!outline || !outline->m_Shown)
        return;
    outline->m_Shown = false;
    fragment.SetOutline(outline->m_Color, outline->m_Width);
}
