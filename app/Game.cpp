#include "app/Game.h"

#include "app/GameAssets.h"
#include "app/MainScene.h"
#include "app/StateDump.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SettingsError.h"
#include "engine/World.h"

#include <algorithm>
#include <chrono>

namespace {

// A long stall (a breakpoint, a suspended laptop) must not become one giant frame.
constexpr float kMaximumFrameTime = 1.0f / 3.0f;

} // namespace

int Game::Run(const LaunchOptions& options) {
    engine::Screen::SetSize(options.Width, options.Height);
    engine::AssetFiles::SetRoot(options.AssetsDir);
    engine::Preferences::Open(options.DataDir);
    if (options.Seed)
        engine::Random::Seed(*options.Seed);
    GameAssets assets;
    try {
        assets = GameAssets::Load(options.AssetsDir);
    } catch (const engine::SettingsError& error) {
        engine::Log::Error(error.what());
        return 1;
    }
    if (options.Level)
        engine::Preferences::SetInt("LevelNum", *options.Level);
    engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                   [assets](engine::Scene&) { MainScene::Build(assets); });
    int firstScene = options.Scene.value_or(MainScene::kBuildIndex);
    if (!engine::SceneManager::LoadSceneNow(firstScene))
        return 1;
    RunFrames(options);
    int status = Finish(options);
    // Components go while the engine's services still stand, not in static destruction.
    engine::World::Get().Reset();
    return status;
}

void Game::RunFrames(const LaunchOptions& options) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int frames = 0; !ShouldStop(options, frames); ++frames) {
        float delta;
        if (options.FixedDt) {
            delta = *options.FixedDt;
        } else {
            auto now = Clock::now();
            delta = std::min(std::chrono::duration<float>(now - last).count(), kMaximumFrameTime);
            last = now;
        }
        engine::Application::Tick(delta);
    }
}

bool Game::ShouldStop(const LaunchOptions& options, int framesRun) {
    return engine::Application::IsQuitRequested() || (options.Frames && framesRun >= *options.Frames);
}

int Game::Finish(const LaunchOptions& options) {
    int status = 0;
    if (!options.DumpState.empty() && !StateDump::Write(options.DumpState))
        status = 1;
    if (!engine::Preferences::Save())
        status = 1;
    return status;
}
