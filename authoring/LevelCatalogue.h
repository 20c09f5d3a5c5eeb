#pragma once

#include "levels/LevelSettings.h"

#include <filesystem>
#include <string>
#include <string_view>

// Adds levels to the catalogue file (settings/levels.json) as the authoring command stores them.
class LevelCatalogue {
public:
    // Appends the level to the file's "Levels", keeping everything else; the file is replaced
    // whole or not at all. False, with the reason, when it cannot be read or written.
    static bool Append(const std::filesystem::path& file, const LevelSettings& level, std::string& error);
    // Stores a level's picture and data file and appends the level to the catalogue: all three or
    // none. The two files are written under temporary names and take their own only after the
    // catalogue, so that a run killed on the way leaves no level file that the catalogue lacks.
    static bool AddLevel(const std::filesystem::path& file, const LevelSettings& level,
                         const std::filesystem::path& picture, std::string_view pictureBytes,
                         const std::filesystem::path& data, std::string_view levelText, std::string& error);
};
