#pragma once

#include "app/AuthoringCommand.h"
#include "app/Autoplay.h"
#include "app/GameAssets.h"
#include "app/LaunchOptions.h"
#include "app/PhotoPuzzleCommand.h"
#include "app/StoreScreenshots.h"
#include "engine/FramePacer.h"
#include "engine/platform/Display.h"
#include "engine/platform/FrameRest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Sets the engine up from the launch options, registers the scenes, runs the frame loop until the
// program should stop, and writes what the options ask for on the way out.
class Game {
public:
    // The exit status: 0 done, 1 a runtime failure (with a message logged).
    static int Run(const LaunchOptions& options);
    // The main scene's builder, for the assets given (the creation mode's Play builds the game).
    static void RegisterMainScene(const GameAssets& assets);

private:
    // What lives from the first frame to the last (beyond Run, where the platform's frame loop
    // returns before the frames run).
    struct FrameRun {
        using Clock = std::chrono::steady_clock;
        explicit FrameRun(const LaunchOptions& options) : Options(options) {}
        LaunchOptions Options;
        std::unique_ptr<engine::Display> Screen;
        std::optional<AuthoringCommand> Authoring;
        std::optional<PhotoPuzzleCommand> Photo;
        std::optional<Autoplay> Player;
        std::optional<StoreScreenshots> Screenshots;
        std::optional<engine::FramePacer> Pacer;
        engine::FrameRest Rest;
        int FramesRun = 0;
        int Status = 0;
        Clock::time_point Last = Clock::now();
        // Microseconds each frame took to update, render and present (--frame-times).
        std::vector<long long> FrameWork;
        // The loader's share of the assets while the rest waits for the frame after the first.
        std::optional<GameAssets> LoaderAssets;
    };

    // Throws AudioError.
    static void OpenAudio(const LaunchOptions& options);
    // Opens the audio device and loads the assets; throws AudioError or SettingsError.
    static GameAssets LoadAudioAndAssets(const LaunchOptions& options);
    // The main scene's settings that the launch options override.
    static void FollowOptions(GameAssets& assets, const LaunchOptions& options);
    // Only what the loader scene needs; throws SettingsError.
    static GameAssets LoadLoaderAssets(const LaunchOptions& options);
    // Opens the audio device, loads the rest of the assets and registers the scenes that need them;
    // false (with a message) on a failure.
    static bool LoadTheRest(FrameRun& run);
    // Runs `load`; false, with the message logged, when it throws AudioError or SettingsError.
    static bool ReportLoadFailure(const std::function<void()>& load);
    static int FirstScene(const LaunchOptions& options);
    static void SetReviewPrompt(const GameAssets& assets);
    // Every scene but the loader's; each builder logs the scene's name as it builds it.
    static void RegisterScenesAfterLoader(const GameAssets& assets);
    // The cloud services from the services settings; false (with a message) for bad settings.
    static bool StartServices(const LaunchOptions& options);
    static bool ShouldStop(const LaunchOptions& options, int framesRun);
    // Runs one frame; false once the program should stop.
    static bool RunFrame(FrameRun& run);
    static int Finish(FrameRun& run);
    static bool WriteFrameTimes(const FrameRun& run);
};
