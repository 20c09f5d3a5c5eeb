#pragma once

#include "support/EngineTest.h"

#include "app/GameAssets.h"
#include "app/MainScene.h"
#include "engine/AssetFiles.h"
#include "engine/LogCapture.h"
#include "engine/Preferences.h"
#include "engine/Screen.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The real main scene over a temporary assets directory that each test fills with level files and
// pictures, and a temporary data directory for the preference store.
class GameSceneTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The engine's reset, then the cloud services' check run without an endpoint, as SetUp leaves
    // them; its one error ("not configured") is logged here rather than inside the test.
    static void ResetEngine();

    // A catalogue of `count` levels named levels/level_NN.txt / .jpg.
    void UseCatalogue(int count);
    void WriteAsset(const std::string& name, const std::string& content);
    // A picture of w × h whose pixel colours encode their position.
    void WritePicture(const std::string& name, int width = 40, int height = 40);
    // Loads the late-loader scene (its services survive) and then the main scene, then runs the
    // frames given (1 runs the setup).
    void StartMainScene(int frames = 1);

    std::filesystem::path m_Assets;
    std::filesystem::path m_Data;
    GameAssets m_GameAssets;
    engine::LogCapture m_Log;
};
