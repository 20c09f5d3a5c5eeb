/*
 * Builds the grid of back quads and keeps a map from each cell's position hash to its quad.
 * RegenerateBackBoard fills the map; the quad lookup, the cell anchors and the shadow marking read
 * it, so they find nothing until a board has been generated. The quads' renderers also go to the
 * main camera's layer cache, if there is one.
 */
#include "presentation/BackBoardController.h"

#include "core/BoardGeometry.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "engine/render/LayerCache.h"
#include "presentation/BackQuad.h"
#include "presentation/BoardLayerCache.h"
#include "presentation/BoardShadingRoot.h"

BackQuad* BackBoardController::GetBackQuadForPosition(int hashedPos) const {
    const engine::Ref<BackQuad>* found = m_PositionToBackQuad.Find(hashedPos);
    return found ? found->Get() : nullptr;
}

std::optional<engine::Vector3> BackBoardController::CellAnchor(int hashedPos) const {
    if (const BackQuad* quad = GetBackQuadForPosition(hashedPos))
        return quad->GetTransform().Position();
    return std::nullopt;
}

void BackBoardController::RegenerateBackBoard(int boardSizeX, int boardSizeY) {
    // Emptied before the guard, so that without a root or template the lookups return null instead
    // of a quad of the former board.
    m_PositionToBackQuad.Clear();
    if (!BackBoardRoot || !BackQuadTemplate)
        return;
    BoardShadingRoot::Clear(*BackBoardRoot);
    const BoardGeometry geometry{boardSizeX, boardSizeY};
    for (int y = 0; y < boardSizeY; ++y)
        for (int x = 0; x < boardSizeX; ++x) {
            const engine::Vector3 centre = geometry.CellCentre(x, y);
            engine::SceneObject* quad =
                BoardShadingRoot::Place(*BackQuadTemplate, *BackBoardRoot, centre.x, centre.y);
            m_PositionToBackQuad.Set(PuzzleTile::GetPositionHash(x, y), quad->GetComponent<BackQuad>());
        }
    if (engine::LayerCache* cache = BoardLayerCache::Find()) {
        // The old entries belong to quads that Clear has destroyed, so the list is rebuilt from
        // the new map.
        cache->Over.clear();
        for (auto& entry : m_PositionToBackQuad)
            if (BackQuad* quad = entry.Value.Get())
                cache->Over.emplace_back(quad->MyRenderer.Get());
    }
}

bool BackBoardController::UpdateShadowForFragments(const std::vector<FragmentController*>& fragments) {
    return ShadedQuad::MarkFragments(m_PositionToBackQuad, fragments);
}
