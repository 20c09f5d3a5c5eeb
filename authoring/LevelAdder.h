#pragma once

#include "levels/LevelListSettings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// Adds a level to the game: its picture (the centre square at the size of the catalogue's
// pictures) as the next free level_NN.jpg, its level file beside it, and the entry at the end of
// settings/levels.json. When any of the three cannot be written, none is left behind.
class LevelAdder {
public:
    struct Added {
        LevelSettings Level;
        std::filesystem::path PicturePath;
        std::filesystem::path DataPath;
    };

    // `pictureBytes` are the picture's JPEG file when it has one (stored as they are when the
    // picture is already a square of the levels' size), else empty. None, with the reason, on failure.
    static std::optional<Added> Add(const std::filesystem::path& assetsRoot,
                                    const LevelListSettings& catalogue, const engine::Texture2D& picture,
                                    const std::vector<std::uint8_t>& pictureBytes,
                                    const std::string& levelText, std::string& error);
};
