#pragma once

#include "levels/LevelSettings.h"

#include <filesystem>
#include <string>

// Adds levels to the catalogue file (settings/levels.json) as the authoring command stores them.
class LevelCatalogue {
public:
    // Appends the level to the file's "Levels", keeping everything else; the file is replaced
    // whole or not at all. False, with the reason, when it cannot be read or written.
    static bool Append(const std::filesystem::path& file, const LevelSettings& level, std::string& error);
};
