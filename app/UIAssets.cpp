#include "app/UIAssets.h"

#include "engine/BoundedFile.h"
#include "engine/SettingsError.h"
#include "engine/platform/Concurrency.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"

#include <future>
#include <vector>

namespace {

// The main background is not here: the background controller loads the presentation settings' one.
constexpr const char* kSpriteNames[] = {
    "logo",           "loader_background", "deco_piece",
    "deco_ring",      "deco_dot",          "button_next",
    "button_like",    "button_dislike",    "button_options",
    "button_close",   "button_sound_on",   "button_sound_off",
    "button_plain",   "button_debug",      "panel_end",
    "panel_options",  "panel_name",        "input_field",
    "panel_settings", "button_new_puzzle", "button_my_puzzles",
};
constexpr const char* kLoaderSpriteNames[] = {"logo", "loader_background"};

std::shared_ptr<engine::Texture2D> LoadSprite(const std::filesystem::path& file) {
    std::string error;
    auto bytes = engine::BoundedFile::ReadBytes(file, engine::BoundedFile::kPictureLimit, &error);
    if (!bytes)
        throw engine::SettingsError(file.string() + ": the image cannot be read: " + error);
    auto sprite = std::make_shared<engine::Texture2D>(2, 2);
    if (!sprite->LoadImage(*bytes))
        throw engine::SettingsError(file.string() + ": not a PNG or JPEG image that can be decoded");
    // Clamped, so that an edge never samples the opposite edge.
    sprite->SetWrapMode(engine::TextureWrapMode::Clamp);
    // Drawn, never read: the pixels go once they are on the GPU.
    sprite->SetReadable(false);
    return sprite;
}

std::shared_ptr<engine::Font> LoadFont(const std::filesystem::path& file) {
    auto font = engine::Font::Load(file);
    if (!font)
        throw engine::SettingsError(file.string() + ": the font cannot be loaded");
    return font;
}

// The images decode on worker threads (where the platform has them), which cuts the start-up time by most of
// their decoding. Every decode finishes before the first failure is thrown, so that no worker outlives the
// call.
template <typename Names>
void LoadSprites(const std::filesystem::path& assetsDir, const Names& names, const UIAssets* loaded,
                 UIAssets& ui, bool fonts) {
    std::vector<std::pair<std::string, std::future<std::shared_ptr<engine::Texture2D>>>> decoded;
    for (const char* name : names) {
        if (auto sprite = loaded ? loaded->Sprite(name) : nullptr)
            ui.Sprites[name] = std::move(sprite);
        else
            decoded.emplace_back(name, std::async(engine::Concurrency::AsyncLaunch(), LoadSprite,
                                                  assetsDir / "ui" / (std::string(name) + ".png")));
    }
    if (fonts) {
        ui.Regular = LoadFont(assetsDir / "fonts/DejaVuSans.ttf");
        ui.Bold = LoadFont(assetsDir / "fonts/DejaVuSans-Bold.ttf");
    }
    for (auto& sprite : decoded)
        sprite.second.wait();
    for (auto& [name, sprite] : decoded)
        ui.Sprites[name] = sprite.get();
}

} // namespace

std::shared_ptr<engine::Texture2D> UIAssets::Sprite(const std::string& name) const {
    auto found = Sprites.find(name);
    return found == Sprites.end() ? nullptr : found->second;
}

UIAssets UIAssets::Load(const std::filesystem::path& assetsDir, const UIAssets* loaded) {
    UIAssets ui;
    LoadSprites(assetsDir, kSpriteNames, loaded, ui, true);
    return ui;
}

UIAssets UIAssets::LoadLoaderImages(const std::filesystem::path& assetsDir) {
    UIAssets ui;
    LoadSprites(assetsDir, kLoaderSpriteNames, nullptr, ui, false);
    return ui;
}
