/*
 * Checks that loading the assets in two parts ends with the same set as one whole load. The first
 * part must leave out the audio and the fonts, and WithTheRest must then add them, so its result
 * is compared both with the whole load and with the part it grew from.
 */
#include "support/EngineReset.h"

#include "engine/render/GraphicsTest.h"

#include "app/GameAssets.h"
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SpriteNames(const UIAssets& ui) {
    std::vector<std::string> names;
    // A name can be listed without a sprite behind it; such entries are skipped, so the lists
    // compare what was really loaded.
    for (const auto& [name, sprite] : ui.Sprites)
        if (sprite)
            names.push_back(name);
    return names;
}

// The loader's share first and the rest on a later frame give what one load gives, without decoding
// the loader's images twice.
TEST(GameAssetsInTwoParts, TheRestCompletesWhatTheLoaderLoaded) {
    ResetEngineState();
    engine_test::SharedGraphicsContext();
    const std::filesystem::path dir = FRAGMORA_SOURCE_DIR "/assets";
    const GameAssets whole = GameAssets::Load(dir);
    const GameAssets loader = GameAssets::LoadForLoader(dir);
    EXPECT_FALSE(loader.Audio);
    ASSERT_TRUE(loader.UI && loader.Loader && loader.Levels);
    EXPECT_FALSE(loader.UI->Regular);
    EXPECT_EQ(SpriteNames(*loader.UI), (std::vector<std::string>{"loader_background", "logo"}));

    const GameAssets rest = loader.WithTheRest(dir);
    ASSERT_TRUE(rest.Audio && rest.UI);
    EXPECT_EQ(SpriteNames(*rest.UI), SpriteNames(*whole.UI));
    EXPECT_TRUE(rest.UI->Regular && rest.UI->Bold);
    // The comparison is with the loader's own sprite, not the whole load's: an image decoded a
    // second time would be a different object.
    EXPECT_EQ(rest.UI->Sprite("logo"), loader.UI->Sprite("logo"));
    EXPECT_EQ(rest.UI->Sprite("loader_background"), loader.UI->Sprite("loader_background"));
    ASSERT_TRUE(rest.Audio->BackgroundMusic.Clip);
    EXPECT_EQ(rest.Audio->BackgroundMusic.Volume, whole.Audio->BackgroundMusic.Volume);
    EXPECT_EQ(rest.Audio->PlacedOnBoard.Clips.size(), whole.Audio->PlacedOnBoard.Clips.size());
    EXPECT_EQ(rest.Loader, loader.Loader);
}

} // namespace
