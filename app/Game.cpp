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
#include "engine/AtomicFile.h"
#include "engine/FramePacer.h"
#include "engine/LanguageChoice.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SettingsError.h"
#include "engine/UserDirectories.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioError.h"
#include "engine/platform/Concurrency.h"
#include "engine/platform/Display.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/PageProbe.h"
#include "services/CloudAnalyticsMicrosystem.h"
#include "services/CloudServices.h"
#include "services/StoreReviewClient.h"
#include "shell/GameLanguage.h"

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

// Each scene's builder logs the scene's name as it builds it.
void RegisterScene(const GameAssets& assets, int index, const char* name, void (*build)(const GameAssets&)) {
    engine::SceneManager::Register(index, name, [assets, index, name, build](engine::Scene&) {
        engine::Log::Info("Scene " + std::to_string(index) + " (" + name + ") is built");
        build(assets);
    });
}

} // namespace

void Game::OpenAudio(const LaunchOptions& options) {
    // Before the clips load: loading opens the silent device when none is open yet.
    engine::AudioDevice::Open(options.Headless ? engine::AudioMode::Silent : engine::AudioMode::Default);
}

void Game::FollowOptions(GameAssets& assets, const LaunchOptions& options) {
    if (options.PackingThreads)
        assets.MainScene.PackingThreads = *options.PackingThreads;
    // A headless or fixed-step run is the same run frame for frame, however fast the machine packs.
    if (options.Headless || options.FixedDt)
        assets.MainScene.PackingInBackground = false;
}

GameAssets Game::LoadAudioAndAssets(const LaunchOptions& options) {
    OpenAudio(options);
    GameAssets assets = GameAssets::Load(options.AssetsDir);
    FollowOptions(assets, options);
    return assets;
}

GameAssets Game::LoadLoaderAssets(const LaunchOptions& options) {
    GameAssets assets = GameAssets::LoadForLoader(options.AssetsDir);
    FollowOptions(assets, options);
    return assets;
}

int Game::FirstScene(const LaunchOptions& options) {
    // Authoring from a picture goes straight to the board.
    const bool authoring = !options.Picture.empty() && options.Create;
    return options.Console
               ? ConsoleScene::kBuildIndex
               : options.Scene.value_or(authoring ? MainScene::kBuildIndex : LoaderScene::kBuildIndex);
}

bool Game::ReportLoadFailure(const std::function<void()>& load) {
    try {
        load();
        return true;
    } catch (const engine::AudioError& error) {
        engine::Log::Error(std::string("Cannot start the audio: ") + error.what());
    } catch (const engine::SettingsError& error) {
        engine::Log::Error(error.what());
    }
    return false;
}

bool Game::LoadTheRest(FrameRun& run) {
    GameAssets assets;
    if (!ReportLoadFailure([&] {
            OpenAudio(run.Options);
            assets = run.LoaderAssets->WithTheRest(run.Options.AssetsDir);
        }))
        return false;
    run.LoaderAssets.reset();
    SetReviewPrompt(assets);
    RegisterScenesAfterLoader(assets);
    return true;
}

void Game::SetReviewPrompt(const GameAssets& assets) {
    StoreReviewClient::SetPrompt([ui = assets.UI](std::function<void(bool)> closed) {
        ReviewDialog::Show(ui.get(), std::move(closed));
    });
}

int Game::Run(const LaunchOptions& options) {
    engine::Screen::SetSize(options.Width, options.Height);
    engine::AssetFiles::SetRoot(options.AssetsDir);
    engine::UserDirectories::Set(options.DataDir, options.StateDir);
    engine::Preferences::Open(options.DataDir);
    GameLanguage::SetLocaleDir(options.LocaleDir);
    GameLanguage::SetPreferred(engine::LanguageChoice::FromEnvironment());
    GameLanguage::Apply();
    if (options.Seed)
        engine::Random::Seed(*options.Seed);
    // Headless, the audio device opens and the assets load on a worker while the graphics context is
    // made, which is most of the start's waiting. A window opens first: loading beside it slows the
    // window's appearance by more (about 40 ms) than it saves the first frame (about 8 ms). Failures
    // are reported in the order they were before. Without workers (the page) that work would hold
    // the loader's first frame back, so only the loader's share loads now, and the rest on the frame
    // after the first.
    const int firstScene = FirstScene(options);
    const bool restAfterFirstFrame =
        !engine::Concurrency::HasThreads() && firstScene == LoaderScene::kBuildIndex;
    std::future<GameAssets> loading;
    const auto startLoading = [&loading, &options, restAfterFirstFrame] {
        loading = std::async(engine::Concurrency::AsyncLaunch(),
                             restAfterFirstFrame ? LoadLoaderAssets : LoadAudioAndAssets, options);
    };
    if (options.Headless)
        startLoading();
    std::unique_ptr<engine::Display> display;
    std::string graphicsError;
    try {
        display = engine::Display::Open(options.Headless ? engine::GraphicsMode::Headless
                                                         : engine::GraphicsMode::Window,
                                        options.Width, options.Height);
    } catch (const std::runtime_error& error) {
        graphicsError = error.what();
    }
    if (!loading.valid())
        startLoading();
    GameAssets assets;
    if (!ReportLoadFailure([&] { assets = loading.get(); }))
        return 1;
    if (!StartServices(options))
        return 1;
    if (!restAfterFirstFrame)
        SetReviewPrompt(assets);
    engine::PageProbe::SetStateProvider(StateDump::ToJson);
    if (options.Create)
        assets.MainScene.CreationMode = true;
    auto run = std::make_shared<FrameRun>(options);
    std::optional<AuthoringCommand>& authoring = run->Authoring;
    if (!options.Picture.empty() && !options.Create) {
        run->Photo.emplace(options);
        if (std::string error; !run->Photo->Prepare(error)) {
            std::fprintf(stderr, "fragmora: %s\n", error.c_str());
            return 1;
        }
    } else if (!options.Picture.empty()) {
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
    RegisterScene(assets, LoaderScene::kBuildIndex, "Loader", LoaderScene::Build);
    if (restAfterFirstFrame)
        run->LoaderAssets = assets;
    else
        RegisterScenesAfterLoader(assets);
    if (!engine::SceneManager::LoadSceneNow(firstScene))
        return 1;
    if (options.Autoplay) {
        run->Player.emplace(options.Levels);
        if (run->Photo)
            run->Player->HoldWhile([photo = &*run->Photo] { return photo->HoldsThePlay(); });
    }
    if (options.StoreScreenshots)
        run->Screenshots.emplace();
    // Headless runs (tests, tools, benchmarks) go as fast as they can unless a cap is asked for; in a
    // browser the page's animation frames pace the loop.
    if (!engine::FrameLoop::PacesFrames() && (!options.Headless || options.MaxFps))
        run->Pacer.emplace(display->RefreshRate(), options.MaxFps.value_or(0));
    run->Screen = std::move(display);
    engine::FrameLoop::Run([run] { return RunFrame(*run); },
                           [run] {
                               run->Status = Finish(*run);
                               if (engine::FrameLoop::ReturnsEarly())
                                   engine::Log::Info("Fragmora stopped with status " +
                                                     std::to_string(run->Status));
                           });
    return run->Status;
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

void Game::RegisterMainScene(const GameAssets& assets) {
    RegisterScene(assets, MainScene::kBuildIndex, "Main", MainScene::Build);
}

void Game::RegisterScenesAfterLoader(const GameAssets& assets) {
    RegisterScene(assets, LateLoaderScene::kBuildIndex, "LateLoader", LateLoaderScene::Build);
    RegisterMainScene(assets);
    RegisterScene(assets, ConsoleScene::kBuildIndex, "Console", ConsoleScene::Build);
}

bool Game::RunFrame(FrameRun& run) {
    using Clock = FrameRun::Clock;
    const LaunchOptions& options = run.Options;
    if (ShouldStop(options, run.FramesRun))
        return false;
    // The loader starts the next scene's load at its fourth frame; by then it is registered.
    if (run.LoaderAssets && run.FramesRun == 1 && !LoadTheRest(run)) {
        run.Status = 1;
        return false;
    }
    float delta;
    if (options.FixedDt) {
        delta = *options.FixedDt;
    } else {
        auto now = Clock::now();
        delta = std::min(std::chrono::duration<float>(now - run.Last).count(), kMaximumFrameTime);
        run.Last = now;
    }
    const auto started = Clock::now();
    engine::Application::Tick(delta);
    ++run.FramesRun;
    // Presenting may discard the frame, so the last one is kept first.
    if (!options.Screenshot.empty() && ShouldStop(options, run.FramesRun))
        run.Screen->CaptureFrame();
    const auto presentStart = Clock::now();
    run.Screen->Present();
    const auto presented = Clock::now();
    if (!options.FrameTimes.empty())
        run.FrameWork.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(presented - started).count());
    const bool resting = run.Rest.FollowLastFrame() != engine::FrameRest::State::Playing;
    if (run.Pacer) {
        const double sleep = run.Pacer->SleepAfterFrame(
            std::chrono::duration<double>(presented.time_since_epoch()).count(),
            std::chrono::duration<double>(presented - presentStart).count(), run.Screen->IsHidden(), resting);
        if (sleep > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
    return true;
}

// One line per frame: the microseconds it took.
bool Game::WriteFrameTimes(const FrameRun& run) {
    std::string text;
    for (long long micros : run.FrameWork)
        text += std::to_string(micros) + "\n";
    return engine::AtomicFile::Write(run.Options.FrameTimes, text);
}

bool Game::ShouldStop(const LaunchOptions& options, int framesRun) {
    // A window stays open on a failure, for the player to close; a headless run has no one to wait for.
    return engine::Application::IsQuitRequested() || (options.Headless && engine::Application::HasFailed()) ||
           (options.Frames && framesRun >= *options.Frames);
}

int Game::Finish(FrameRun& run) {
    const LaunchOptions& options = run.Options;
    CloudServices::FlushAnalytics();
    // A failure between frames (the assets loaded after the first) has set the status already.
    int status = run.Status != 0 || engine::Application::HasFailed() ? 1 : 0;
    if (!options.Screenshot.empty() && !run.Screen->WriteScreenshot(options.Screenshot))
        status = 1;
    if (!options.DumpState.empty() && !StateDump::Write(options.DumpState))
        status = 1;
    if (!options.FrameTimes.empty() && !WriteFrameTimes(run))
        status = 1;
    // The level in progress is kept, as when the window is closed.
    engine::Application::RequestSave();
    if (!engine::Preferences::Save())
        status = 1;
    // The page lives on once its game has stopped, and so do its services: the last batch is still
    // on its way (the page's HTTP and timers need no frames).
    if (!engine::FrameLoop::ReturnsEarly())
        CloudServices::Shutdown();
    if ((run.Player && run.Player->Failed()) || (run.Screenshots && run.Screenshots->Failed()) ||
        (run.Authoring && run.Authoring->Status() != 0) || (run.Photo && run.Photo->Status() != 0))
        status = 1;
    // Components go while the engine's services still stand, not in static destruction.
    engine::World::Get().Reset();
    return status;
}
