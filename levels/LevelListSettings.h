#pragma once

#include "levels/LevelSettings.h"

#include <filesystem>
#include <string>
#include <vector>

// The level catalogue in play order. The prefixes go verbatim in front of the file names: a folder
// prefix must end with its separator.
struct LevelListSettings {
    std::vector<LevelSettings> Levels;
    std::string TexturePathPrefix;
    std::string DataPathPrefix;

    // Reads a catalogue file and validates every entry. Throws engine::SettingsError for a malformed
    // file, an empty catalogue, a blank file name or a path that leaves the packaged-assets directory.
    static LevelListSettings Load(const std::filesystem::path& file);
};
