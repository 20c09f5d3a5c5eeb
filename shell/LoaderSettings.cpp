/*
 * Fills the loader's settings from a file and refuses values the loading sequence could not work
 * with, namely a negative waiting time or a scene the game does not have.
 */
#include "shell/LoaderSettings.h"

#include "engine/SettingsReader.h"

#include <algorithm>
#include <string>

namespace {

// A scene that is never registered would hold the loader at its scene for good.
void RequireScene(const engine::SettingsReader& reader, const char* key, int index,
                  std::span<const int> sceneIndices) {
    if (std::find(sceneIndices.begin(), sceneIndices.end(), index) != sceneIndices.end())
        return;
    std::string known;
    // The separator goes in front of each index but the first, so 0, 1 and 2 read "0, 1, 2" in the
    // message.
    for (int scene : sceneIndices)
        known += (known.empty() ? "" : ", ") + std::to_string(scene);
    reader.Fail(reader.FieldPath(key),
                "scene " + std::to_string(index) + " is not one of the game's scenes (" + known + ")");
}

} // namespace

LoaderSettings LoaderSettings::Load(const std::filesystem::path& file, std::span<const int> sceneIndices) {
    LoaderSettings s;
    engine::SettingsReader::ReadFile(file, [&](engine::SettingsReader& r) {
        r.Read("LateLoaderSceneIndex", s.LateLoaderSceneIndex);
        r.Read("MainSceneIndex", s.MainSceneIndex);
        r.Read("MaximumLateLoaderTime", s.MaximumLateLoaderTime);
        // Zero is allowed: optional tasks are then not waited for at all.
        r.RequireAtLeast("MaximumLateLoaderTime", s.MaximumLateLoaderTime, 0);
        // The checks look at the fields, not the file, so they must follow the reads.
        RequireScene(r, "LateLoaderSceneIndex", s.LateLoaderSceneIndex, sceneIndices);
        RequireScene(r, "MainSceneIndex", s.MainSceneIndex, sceneIndices);
    });
    return s;
}
