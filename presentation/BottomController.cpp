/*
 * Fits the plate and its corner pieces to the board's size and gives the plate's material the
 * current picture. RegenerateBottom also names the plate as the base of the main camera's layer
 * cache, or null when there is no plate.
 */
#include "presentation/BottomController.h"

#include "core/Board.h"
#include "engine/SceneObject.h"
#include "engine/render/LayerCache.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "presentation/BoardLayerCache.h"

void BottomController::RegenerateBottom(int boardSizeX, int boardSizeY) {
    const float n = static_cast<float>(boardSizeX), m = static_cast<float>(boardSizeY);
    if (BottomQuad)
        BottomQuad->GetTransform().SetLocalScale({n + ScaleDelta.x, m + ScaleDelta.y, 1 + ScaleDelta.z});
    if (!CornerQuads.empty() && CornerQuads.front()) {
        // The first corner's depth is used for all of them; without a first corner none is moved.
        const float z = CornerQuads.front()->GetTransform().LocalPosition().z;
        // Same order as CornerQuads, with the board centred on the origin: on a 5 × 4 board the
        // first corner lies at (−2.5, 2).
        const engine::Vector3 corners[] = {
            {-n / 2, m / 2, z}, {n / 2, m / 2, z}, {n / 2, -m / 2, z}, {-n / 2, -m / 2, z}};
        for (size_t i = 0; i < CornerQuads.size() && i < std::size(corners); ++i)
            if (CornerQuads[i])
                CornerQuads[i]->GetTransform().SetLocalPosition(corners[i]);
    }
    SetCornerQuadsVisible(false);
    if (engine::LayerCache* cache = BoardLayerCache::Find())
        cache->Base = BottomQuad ? BottomQuad->GetComponent<engine::MeshRenderer>() : nullptr;
}

void BottomController::SetCornerQuadsVisible(bool shouldBeVisible) {
    for (const auto& corner : CornerQuads)
        if (corner)
            corner->GetSceneObject().SetActive(shouldBeVisible);
}

void BottomController::UpdateCurrentPicture() {
    const Board* board = Board::ActiveInstance();
    if (BottomMaterial && board)
        BottomMaterial->SetMainTexture(board->CurrentPicture);
}
