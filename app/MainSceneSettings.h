#pragma once

#include "engine/Color.h"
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

    // The board's look ("Look"): depths are local z under the playground, sizes in cells.
    float LightsZ = 0.01f;
    float BackBoardZ = 0.02f;
    float PlateZ = 0.03f;
    float CornerZ = -0.02f;
    float LightSize = 1.7f;
    float CornerSize = 1.2f;
    engine::Color OutlineColor{0.06f, 0.07f, 0.09f, 0.9f};
    // The baked bevel: its width in cells and how much it brightens or darkens.
    float BevelWidth = 0.09f;
    float BevelStrength = 0.4f;
    engine::Color PlateColor{0.55f, 0.58f, 0.65f, 1};
    float PlateSaturation = 0.3f;
    engine::Color CornerColor{0.96f, 0.94f, 0.88f, 1};
    // Square render textures of the bevel pass, in pixels.
    int MaskTextureSize = 512;
    int BakeTextureSize = 1024;

    // The packing area of the creation mode ("Packing"), in world units: a floor and two walls below
    // the board that hold the heap, the point where copies are dropped, their surface and gravity.
    // The area's parent is scaled by the presentation's OutsideBoardScale, so that a heap looks as
    // the level's fragments will look beside the board.
    engine::Vector3 PackingSpawnPosition{0, -3.6f, 0};
    float PackingFloorTop = -7.0f;
    float PackingInnerWidth = 4.9f;
    float PackingWallHeight = 12;
    float PackingFriction = 0.3f;
    float PackingBounciness = 0;
    engine::Vector3 PackingGravity{0, -9.81f, 0};
    // Packing attempts run side by side; 0 follows the machine.
    int PackingThreads = 0;
    // The game (not the authoring tool) packs on threads of its own while its frames go on.
    bool PackingInBackground = true;
    // The game's own puzzles try that many heaps, side by side, before their fragments are laid
    // out on a grid. Within four attempts a heap fits a phone screen for about one cut in ten,
    // and the attempts cost more than the rest of making the puzzle.
    int PackingPhotoAttempts = 0;

    // Throws engine::SettingsError naming the file and field of a bad value.
    static MainSceneSettings Load(const std::filesystem::path& file);
};
