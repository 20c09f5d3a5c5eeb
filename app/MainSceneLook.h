#pragma once

#include "app/MainSceneSettings.h"

#include <memory>

namespace engine {
class Material;
}
class PlaygroundController;

// The look of the main scene's board: the tile, centre and final materials, the back board, the
// light grid, the bottom plate with its corners, and the two cameras of the bevel pass.
class MainSceneLook {
public:
    // Registers the game's shaders and makes the materials.
    explicit MainSceneLook(const MainSceneSettings& settings);

    // Shared by the tile and centre templates; each renderer copies it on its first change.
    std::shared_ptr<engine::Material> MaskingTileMat;
    std::shared_ptr<engine::Material> MaskingCenterTileMat;

    // Builds the board shading and the bevel pass under the playground's object and hands the
    // playground its final materials and bevel camera.
    void Build(PlaygroundController& playground) const;

private:
    void MakeBackBoard(PlaygroundController& playground) const;
    void MakeLights(PlaygroundController& playground) const;
    void MakeBottom(PlaygroundController& playground) const;
    void MakeBevelPass(PlaygroundController& playground) const;
    int BevelTextureSize(int maximum, const PlaygroundController& playground) const;

    const MainSceneSettings& m_Settings;
};
