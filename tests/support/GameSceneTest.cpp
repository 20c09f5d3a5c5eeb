/*
 * Gives each test its own small game on disk and loads the real scenes over it. SetUp resets the
 * engine, points its assets and preferences at a fresh folder and prepares a catalogue of three
 * levels with pictures. The level text files are left to the test, which writes them before
 * StartMainScene builds the scenes from m_GameAssets.
 */
#include "support/GameSceneTest.h"

#include "app/LateLoaderScene.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/Texture2D.h"
#include "services/CloudAnalyticsMicrosystem.h"

#include <unistd.h>

void GameSceneTest::SetUp() {
    EngineTest::SetUp();
    // The process id and test name keep parallel runs in separate folders; remove_all clears what
    // an earlier run with the same name left.
    auto base = std::filesystem::temp_directory_path() /
                ("fragmora-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(base);
    m_Assets = base / "assets";
    m_Data = base / "data";
    std::filesystem::create_directories(m_Assets / "levels");
    engine::AssetFiles::SetRoot(m_Assets);
    engine::Preferences::Open(m_Data);
    engine::Preferences::DeleteAll();
    engine::Screen::SetSize(540, 960);
    m_GameAssets.Presentation = std::make_shared<PresentationSettings>();
    // A test's frames do not wait for threads: the packing ends within its frame.
    m_GameAssets.MainScene.PackingInBackground = false;
    UseCatalogue(3);
    for (int i = 1; i <= 3; ++i)
        WritePicture("levels/level_0" + std::to_string(i) + ".jpg");
    // The cloud services run without an endpoint, as they do by default.
    CloudAnalyticsMicrosystem().Initialize();
    // Comes last, so the test's log starts without the lines logged during setup.
    m_Log.Clear();
}

// Static, so EngineTest's SetUp and TearDown call their own version and not this one, which is why
// SetUp initializes the services itself.
void GameSceneTest::ResetEngine() {
    EngineTest::ResetEngine();
    CloudAnalyticsMicrosystem().Initialize();
}

void GameSceneTest::TearDown() {
    EngineTest::TearDown();
    // The parent holds both the assets and the data folder, so one removal takes both.
    std::filesystem::remove_all(m_Assets.parent_path());
}

void GameSceneTest::UseCatalogue(int count) {
    auto levels = std::make_shared<LevelListSettings>();
    levels->TexturePathPrefix = "levels/";
    levels->DataPathPrefix = "levels/";
    for (int i = 1; i <= count; ++i) {
        // Pads to two digits: 3 gives level_03, 12 gives level_12.
        std::string stem = std::string("level_") + (i < 10 ? "0" : "") + std::to_string(i);
        levels->Levels.push_back({stem + ".jpg", stem + ".txt", engine::Color(0.1f, 0.1f, 0.2f, 1)});
    }
    m_GameAssets.Levels = levels;
}

void GameSceneTest::WriteAsset(const std::string& name, const std::string& content) {
    std::filesystem::create_directories((m_Assets / name).parent_path());
    std::ofstream(m_Assets / name, std::ios::binary) << content;
}

void GameSceneTest::WritePicture(const std::string& name, int width, int height) {
    engine::Texture2D picture(width, height);
    // Red grows with x and green with y: at 40 × 40, pixel (10, 20) gets red 0.25 and green 0.5.
    // JPEG is lossy, so decoded values are only close to these.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y,
                             {static_cast<float>(x) / static_cast<float>(width),
                              static_cast<float>(y) / static_cast<float>(height), 0.5f, 1});
    auto bytes = engine::JpegCodec::Encode(picture, 95);
    WriteAsset(name, std::string(bytes.begin(), bytes.end()));
}

void GameSceneTest::StartMainScene(int frames) {
    // The builders capture this copy by value, so a catalogue set after this call does not reach
    // them.
    GameAssets assets = m_GameAssets;
    engine::SceneManager::Register(LateLoaderScene::kBuildIndex, "LateLoader",
                                   [assets](engine::Scene&) { LateLoaderScene::Build(assets); });
    engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                   [assets](engine::Scene&) { MainScene::Build(assets); });
    // The services that survive scene loads wake first, as the loader brings them.
    engine::SceneManager::LoadSceneNow(LateLoaderScene::kBuildIndex);
    engine::SceneManager::LoadSceneNow(MainScene::kBuildIndex);
    Frames(frames);
}
