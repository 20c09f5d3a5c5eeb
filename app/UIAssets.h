#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {
class Font;
class Texture2D;
} // namespace engine

// The images and fonts of the loader and the game's UI, decoded once at start-up from assets/ui/
// and assets/fonts/.
struct UIAssets {
    std::shared_ptr<engine::Font> Regular;
    std::shared_ptr<engine::Font> Bold;
    // By name: the file ui/<name>.png.
    std::map<std::string, std::shared_ptr<engine::Texture2D>> Sprites;

    // None for a name that was not loaded: the element then shows its plain colour.
    std::shared_ptr<engine::Texture2D> Sprite(const std::string& name) const;

    // Throws engine::SettingsError naming the first file that is missing or cannot be decoded.
    // Images already in `loaded` are taken from it instead of being decoded again.
    static UIAssets Load(const std::filesystem::path& assetsDir, const UIAssets* loaded = nullptr);
    // Only what the loader scene draws (its images; no fonts), for a first frame that need not wait
    // for the rest.
    static UIAssets LoadLoaderImages(const std::filesystem::path& assetsDir);
};
