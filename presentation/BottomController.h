#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector3.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class SceneObject;
} // namespace engine

// The plate under the board, which shows the level picture, and the four corner pieces that
// appear when the level is complete.
class BottomController : public engine::SceneSingleton<BottomController> {
public:
    engine::Ref<engine::SceneObject> BottomQuad;
    // Shared by the plate: a new picture shows at once.
    std::shared_ptr<engine::Material> BottomMaterial;
    // Top-left, top-right, bottom-right, bottom-left.
    std::vector<engine::Ref<engine::MeshRenderer>> CornerQuads;
    engine::Vector3 ScaleDelta{0.01f, 0, 0};

    // Sizes the plate to a board of boardSizeX × boardSizeY cells, puts the corners on the board's
    // corners and hides them.
    void RegenerateBottom(int boardSizeX, int boardSizeY);
    void SetCornerQuadsVisible(bool shouldBeVisible);
    // The plate's material takes the playground's current picture.
    void UpdateCurrentPicture();

protected:
    void Awake() override { s_ActiveInstance = this; }

private:
};
