#pragma once

#include "app/GameAssets.h"
#include "app/LaunchOptions.h"

namespace engine {
class Display;
}

// Sets the engine up from the launch options, registers the scenes, runs the frame loop until the
// program should stop, and writes what the options ask for on the way out.
class Game {
public:
    // The exit status: 0 done, 1 a runtime failure (with a message logged).
    static int Run(const LaunchOptions& options);

private:
    // Opens the audio device and loads the assets; throws AudioError or SettingsError.
    static GameAssets LoadAudioAndAssets(const LaunchOptions& options);
    // Each scene's builder logs the scene's name as it builds it.
    static void RegisterScenes(const GameAssets& assets);
    // The cloud services from the services settings; false (with a message) for bad settings.
    static bool StartServices(const LaunchOptions& options);
    static bool ShouldStop(const LaunchOptions& options, int framesRun);
    static void RunFrames(const LaunchOptions& options, engine::Display& display);
    static int Finish(const LaunchOptions& options, engine::Display& display);
};
