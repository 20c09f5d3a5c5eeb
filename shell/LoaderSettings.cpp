#include "shell/LoaderSettings.h"

#include "engine/SettingsReader.h"

LoaderSettings LoaderSettings::Load(const std::filesystem::path& file) {
    LoaderSettings s;
    engine::SettingsReader::ReadFile(file, [&](engine::SettingsReader& r) {
        r.Read("LateLoaderSceneIndex", s.LateLoaderSceneIndex);
        r.Read("MainSceneIndex", s.MainSceneIndex);
        r.Read("MaximumLateLoaderTime", s.MaximumLateLoaderTime);
        r.RequireAtLeast("MaximumLateLoaderTime", s.MaximumLateLoaderTime, 0);
    });
    return s;
}
