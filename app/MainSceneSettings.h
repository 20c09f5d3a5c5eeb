#pragma once

#include "engine/Vector3.h"

#include <filesystem>

// The main scene's editor-set values: the playground's fields and the camera's placement.
struct MainSceneSettings {
    bool CreationMode = false;
    bool DebugMode = false;
    bool LevelTestingMode = false;
    int BoardSizeX = 5;
    int BoardSizeY = 5;
    float CenterFragmentTilesY = 0.77f;
    float CameraOrthographicSize = 6;
    engine::Vector3 CameraPosition{0, -1.4f, -10};
    // The tile's box collider, in cells; thin along z so the ray hits its front face.
    engine::Vector3 TileColliderSize{1, 1, 0.1f};

    // Throws engine::SettingsError naming the file and field of a bad value.
    static MainSceneSettings Load(const std::filesystem::path& file);
};
