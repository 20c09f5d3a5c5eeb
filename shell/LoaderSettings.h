#pragma once

#include <filesystem>
#include <span>

// Build indices of the scenes the loader walks through, and how long optional tasks are waited for.
struct LoaderSettings {
    int LateLoaderSceneIndex = 1;
    int MainSceneIndex = 2;
    float MaximumLateLoaderTime = 6;

    // Throws engine::SettingsError naming the file and field of a bad value; a scene index that is
    // not among sceneIndices (the scenes the game registers) is one.
    static LoaderSettings Load(const std::filesystem::path& file, std::span<const int> sceneIndices);
};
