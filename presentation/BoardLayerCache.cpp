/*
 * Looks up the layer cache on the active board's main camera, giving null when there is no board
 * or camera.
 */
#include "presentation/BoardLayerCache.h"

#include "core/Board.h"
#include "engine/Camera.h"
#include "engine/render/LayerCache.h"

engine::LayerCache* BoardLayerCache::Find() {
    const Board* board = Board::ActiveInstance();
    engine::Camera* camera = board ? board->MainCamera.Get() : nullptr;
    return camera ? camera->GetSceneObject().GetComponent<engine::LayerCache>() : nullptr;
}
