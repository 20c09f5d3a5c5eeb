#include "app/Game.h"

#include "app/AuthoringCommand.h"
#include "app/Autoplay.h"
#include "app/ConsoleScene.h"
#include "app/GameAssets.h"
#include "app/LateLoaderScene.h"
#include "app/LoaderScene.h"
#include "app/MainScene.h"
#include "app/ReviewDialog.h"
#include "app/StateDump.h"
#include "app/StoreScreenshots.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SettingsError.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioError.h"
#include "engine/platform/Display.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "services/StoreReviewClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// A long stall (a breakpoint, a suspended laptop) must not become one giant frame.
constexpr float kMaximumFrameTime = 1.0f / 3.0f;

} // namespace

GameAssets Game::LoadAudioAndAssets(const LaunchOptions& options) {
    // Before the clips load: loading opens the silent device when none is open yet.
    engine::AudioDevice::Open(options.Headless ? engine::AudioMode::Silent : engine::AudioMode::Default);
    return GameAssets::Load(options.AssetsDir);
}

int Game::Run(const LaunchOptions& options) {
    engine::Screen::SetSize(options.Width, options.Height);
    engine::AssetFiles::SetRoot(options.AssetsDir);
    engine::Preferences::Open(options.DataDir);
    if (options.Seed)
        engine::Random::Seed(*options.Seed);
    // The audio device opens and the assets load on a worker while the graphics context is made,
    // which is most of the start's waiting; failures are reported in the order they were before.
    std::future<GameAssets> loading = std::async(std::launch::async, LoadAudioAndAssets, options);
    std::unique_ptr<engine::Display> display;
    std::string graphicsError;
    try {
        display = engine::Display::Open(options.Headless ? engine::GraphicsMode::Headless
                                                         : engine::GraphicsMode::Window,
                                        options.Width, options.Height);
    } catch (const std::runtime_error& error) {
        graphicsError = error.what();
    }
    GameAssets assets;
    try {
        assets = loading.get();
    } catch (const engine::AudioError& error) {
        engine::Log::Error(std::string("Cannot start the audio: ") + error.what());
        return 1;
    } catch (const engine::SettingsError& error) {
        engine::Log::Error(error.what());
        return 1;
    }
    if (!StartServices(options))
        return 1;
    StoreReviewClient::SetPrompt([ui = assets.Ui](std::function<void(bool)> closed) {
        ReviewDialog::Show(ui.get(), std::move(closed));
    });
    if (options.Create)
        assets.MainScene.CreationMode = true;
    std::optional<AuthoringCommand> authoring;
    if (!options.Picture.empty()) {
        authoring.emplace(options);
        if (std::string error; !authoring->Prepare(assets, error)) {
            std::fprintf(stderr, "fragmora: %s\n", error.c_str());
            return 1;
        }
    }
    if (!display) {
        engine::Log::Error("Cannot start the graphics: " + graphicsError);
        return 1;
    }
    if (options.Level)
        engine::Preferences::SetInt("LevelNum", *options.Level);
    RegisterScenes(assets);
    // Authoring from a picture goes straight to the board.
    int firstScene = options.Console ? ConsoleScene::kBuildIndex
                                     : options.Scene.value_or(authoring ? MainScene::kBuildIndex
                                                                        : LoaderScene::kBuildIndex);
    if (!engine::SceneManager::LoadSceneNow(firstScene))
        return 1;
    std::optional<Autoplay> autoplay;
    if (options.Autoplay)
        autoplay.emplace(options.Levels);
    std::optional<StoreScreenshots> storeScreenshots;
    if (options.StoreScreenshots)
        storeScreenshots.emplace();
    RunFrames(options, *display);
    CloudServices::FlushAnalytics();
    int status = Finish(options, *display);
    CloudServices::Shutdown();
    if ((autoplay && autoplay->Failed()) || (storeScreenshots && storeScreenshots->Failed()) ||
        (authoring && authoring->Status() != 0))
        status = 1;
    // Components go while the engine's services still stand, not in static destruction.
    engine::World::Get().Reset();
    return status;
}

bool Game::StartServices(const LaunchOptions& options) {
    const std::filesystem::path settings =
        std::filesystem::path(options.AssetsDir) / "settings" / "services.json";
    const std::filesystem::path dataDir = engine::Preferences::FilePath().parent_path();
    try {
        CloudServices::Configure(ServicesSettings::Load(settings, dataDir), dataDir);
    } catch (const engine::SettingsError& error) {
        engine::Log::Error(error.what());
        return false;
    }
    CloudAnalyticsMicrosystem::ResetServiceState();
    return true;
}

void Game::RegisterScenes(const GameAssets& assets) {
    auto scene = [&assets](int index, const char* name, void (*build)(const GameAssets&)) {
        engine::SceneManager::Register(index, name, [assets, index, name, build](engine::Scene&) {
            engine::Log::Info("Scene " + std::to_string(index) + " (" + name + ") is built");
            build(assets);
        });
    };
    scene(LoaderScene::kBuildIndex, "Loader", LoaderScene::Build);
    scene(LateLoaderScene::kBuildIndex, "LateLoader", LateLoaderScene::Build);
    scene(MainScene::kBuildIndex, "Main", MainScene::Build);
    scene(ConsoleScene::kBuildIndex, "Console", ConsoleScene::Build);
}

void Game::RunFrames(const LaunchOptions& options, engine::Display& display) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Headless runs (tests, tools, benchmarks) go as fast as they can unless a cap is asked for.
    const bool paced = !options.Headless || options.MaxFps;
    engine::FramePacer pacer(display.RefreshRate(), options.MaxFps.value_or(0));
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
        // Presenting may discard the frame, so the last one is kept first.
        if (!options.Screenshot.empty() && ShouldStop(options, frames + 1))
            display.CaptureFrame();
        const auto presentStart = Clock::now();
        display.Present();
        if (paced) {
            const auto now = Clock::now();
            const double sleep = pacer.SleepAfterFrame(
                std::chrono::duration<double>(now.time_since_epoch()).count(),
                std::chrono::duration<double>(now - presentStart).count(), display.IsHidden());
            if (sleep > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
        }
    }
}

bool Game::ShouldStop(const LaunchOptions& options, int framesRun) {
    // A window stays open on a failure, for the player to close; a headless run has no one to wait for.
    return engine::Application::IsQuitRequested() || (options.Headless && engine::Application::HasFailed()) ||
           (options.Frames && framesRun >= *options.Frames);
}

int Game::Finish(const LaunchOptions& options, engine::Display& display) {
    int status = engine::Application::HasFailed() ? 1 : 0;
    if (!options.Screenshot.empty() && !display.WriteScreenshot(options.Screenshot))
        status = 1;
    if (!options.DumpState.empty() && !StateDump::Write(options.DumpState))
        status = 1;
    if (!engine::Preferences::Save())
        status = 1;
    return status;
}
