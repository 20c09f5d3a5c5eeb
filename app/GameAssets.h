#pragma once

#include "app/MainSceneSettings.h"
#include "app/UIAssets.h"
#include "core/PresentationSettings.h"
#include "levels/LevelListSettings.h"
#include "shell/AudioSettings.h"
#include "shell/LoaderSettings.h"
#include "tools/ScreenshotSettings.h"

#include <filesystem>
#include <memory>

// The settings assets, read once at start-up from assets/settings/, and the UI's images and fonts.
struct GameAssets {
    std::shared_ptr<PresentationSettings> Presentation;
    std::shared_ptr<const LevelListSettings> Levels;
    MainSceneSettings MainScene;
    std::shared_ptr<AudioSettings> Audio;
    std::shared_ptr<const LoaderSettings> Loader;
    // assets/settings/, for the settings a scene reads as it is built.
    std::filesystem::path SettingsDir;
    // The store screenshot sizes.
    std::vector<Quill::Plugins::ScreenshotTaker::ScreenshotSettings> Screenshots;
    // None: the UI shows plain colours in the default font.
    std::shared_ptr<const UIAssets> UI;

    // Throws engine::SettingsError for the first bad file or field; the game must not start then.
    static GameAssets Load(const std::filesystem::path& assetsDir);
    // What the loader scene needs, for a first frame that need not wait for the rest: every settings
    // file but the audio's (Audio stays none) and the loader's images. Throws as Load does.
    static GameAssets LoadForLoader(const std::filesystem::path& assetsDir);
    // These assets with the rest loaded: the sounds (the audio device must be open) and the whole UI,
    // whose images already loaded are kept. Throws as Load does.
    GameAssets WithTheRest(const std::filesystem::path& assetsDir) const;

private:
    // Every settings file, the sounds only when `audio` is set.
    static GameAssets LoadSettings(const std::filesystem::path& assetsDir, bool audio);
};
