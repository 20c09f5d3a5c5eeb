/*
 * Reads the settings files and the UI's images into one GameAssets, either in one go or in two
 * steps. Load does the whole job, with the images decoding beside the settings. LoadForLoader
 * leaves the audio out and takes just the loader's images, and WithTheRest later completes such a
 * result. Both starting points go through LoadSettings, which sets the SettingsDir that
 * WithTheRest reads from. Failures reach the caller as exceptions.
 */
#include "app/GameAssets.h"

#include "app/LateLoaderScene.h"
#include "app/LoaderScene.h"
#include "app/MainScene.h"
#include "engine/platform/Concurrency.h"

#include <future>

GameAssets GameAssets::Load(const std::filesystem::path& assetsDir) {
    // The UI's images decode meanwhile; a failure there is thrown by get() below.
    std::future<UIAssets> ui =
        std::async(engine::Concurrency::AsyncLaunch(), UIAssets::Load, assetsDir, nullptr);
    // If this throws, `ui` is destroyed on the way out, and its destructor first waits for a
    // decode already running on another thread.
    GameAssets assets = LoadSettings(assetsDir, true);
    assets.UI = std::make_shared<const UIAssets>(ui.get());
    return assets;
}

GameAssets GameAssets::LoadForLoader(const std::filesystem::path& assetsDir) {
    GameAssets assets = LoadSettings(assetsDir, false);
    assets.UI = std::make_shared<const UIAssets>(UIAssets::LoadLoaderImages(assetsDir));
    return assets;
}

GameAssets GameAssets::WithTheRest(const std::filesystem::path& assetsDir) const {
    // The copy shares its settings objects with the original, which keeps its own Audio and UI
    // pointers and so can stay in use.
    GameAssets assets = *this;
    assets.Audio =
        std::make_shared<AudioSettings>(AudioSettings::Load(SettingsDir / "audio.json", assetsDir));
    assets.UI = std::make_shared<const UIAssets>(UIAssets::Load(assetsDir, UI.get()));
    return assets;
}

GameAssets GameAssets::LoadSettings(const std::filesystem::path& assetsDir, bool audio) {
    std::filesystem::path settings = assetsDir / "settings";
    GameAssets assets;
    assets.SettingsDir = settings;
    assets.Presentation =
        std::make_shared<PresentationSettings>(PresentationSettings::Load(settings / "presentation.json"));
    assets.Levels =
        std::make_shared<const LevelListSettings>(LevelListSettings::Load(settings / "levels.json"));
    assets.MainScene = MainSceneSettings::Load(settings / "main_scene.json");
    if (audio)
        assets.Audio =
            std::make_shared<AudioSettings>(AudioSettings::Load(settings / "audio.json", assetsDir));
    const int scenes[] = {LoaderScene::kBuildIndex, LateLoaderScene::kBuildIndex, MainScene::kBuildIndex};
    assets.Loader =
        std::make_shared<const LoaderSettings>(LoaderSettings::Load(settings / "loader.json", scenes));
    // The screenshot sizes are a developer's; without the file the tool has none.
    if (std::filesystem::exists(settings / "screenshots.json"))
        assets.Screenshots =
            Quill::Plugins::ScreenshotTaker::ScreenshotSettings::LoadList(settings / "screenshots.json");
    return assets;
}
