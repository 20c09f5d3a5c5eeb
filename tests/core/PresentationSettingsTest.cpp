/*
 * Checks how the presentation settings are read from JSON: defaults for absent keys, each key
 * reaching its own field, and refusal of bad values with an error naming file and field. Tests
 * write a small file through one helper and pass its path to Load. The last test loads the asset
 * in the source tree, so editing that asset can fail it.
 */
#include "core/PresentationSettings.h"
#include "support/TestDirectory.h"

#include "engine/SettingsError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using engine::Color;

namespace {

// Returns the path for Load to open; a file of the same name is overwritten. The unnamed stream is
// closed before the return, and binary mode keeps line ends as given.
std::filesystem::path WritePresentationFile(const std::string& name, const std::string& text) {
    auto dir = TestDirectory("presentation_settings_test");
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Shared by the default-constructed object and the empty file, so the two can't drift apart. A
// changed default has to be changed here as well.
void ExpectDefaults(const PresentationSettings& s) {
    EXPECT_EQ(s.SelectedColor, Color(0, 0, 0, 0));
    EXPECT_EQ(s.InFragmentColor, Color(0, 0, 0, 0));
    EXPECT_EQ(s.NoFragmentColor, Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(s.OutlineWidth, 0.02f);
    EXPECT_FLOAT_EQ(s.FragmentZDeltaForPriority, 0.003f);
    EXPECT_EQ(s.BackQuadShadowedColors, std::vector<Color>{Color(0.5f, 0.5f, 0.5f, 1)});
    EXPECT_EQ(s.BackQuadNormalColors, std::vector<Color>{Color(0, 0, 0, 1)});
    EXPECT_EQ(s.LightActiveColor, Color(1, 1, 1, 0.15f));
    EXPECT_EQ(s.LightInactiveColor, Color(1, 1, 1, 0));
    EXPECT_EQ(s.BackgroundTexture, "");
    EXPECT_EQ(s.BackgroundTextureColor, Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(s.BackQuadAnimationSpeed, 2);
    EXPECT_FLOAT_EQ(s.BoardScale, 1);
    EXPECT_FLOAT_EQ(s.OutsideBoardScale, 0.7f);
    EXPECT_FLOAT_EQ(s.FinalMergeAnimSpeed, 6);
    EXPECT_FLOAT_EQ(s.FinalImageAnimSpeed, 2.5f);
}

TEST(PresentationSettingsTest, NewAssetHasTheDefaults) {
    ExpectDefaults(PresentationSettings{});
}

TEST(PresentationSettingsTest, EmptyFileKeepsTheDefaults) {
    ExpectDefaults(PresentationSettings::Load(WritePresentationFile("empty.json", "{}")));
}

// Every key with a value of its own, so that a key bound to the wrong field shows.
TEST(PresentationSettingsTest, EveryKeyReachesItsField) {
    // The values also differ from the defaults, so a key that is read but not stored would show as
    // well. Colours differ in red, the only component checked below.
    auto path = WritePresentationFile("all.json", R"({
        "SelectedColor": [0.1, 0, 0, 1], "InFragmentColor": [0.2, 0, 0, 1], "NoFragmentColor": [0.3, 0, 0, 1],
        "OutlineWidth": 0.04, "FragmentZDeltaForPriority": 0.005,
        "BackQuadShadowedColors": [[0.4, 0, 0, 1], [0.45, 0, 0, 1]], "BackQuadNormalColors": [[0.5, 0, 0, 1]],
        "LightActiveColor": [0.6, 0, 0, 1], "LightInactiveColor": [0.7, 0, 0, 1],
        "BackgroundTexture": "ui/background.png", "BackgroundTextureColor": [0.8, 0, 0, 1],
        "BackQuadAnimationSpeed": 3, "BoardScale": 1.25, "OutsideBoardScale": 0.5,
        "FinalMergeAnimSpeed": 7, "FinalImageAnimSpeed": 1.5
    })");
    auto s = PresentationSettings::Load(path);
    EXPECT_FLOAT_EQ(s.SelectedColor.r, 0.1f);
    EXPECT_FLOAT_EQ(s.InFragmentColor.r, 0.2f);
    EXPECT_FLOAT_EQ(s.NoFragmentColor.r, 0.3f);
    EXPECT_FLOAT_EQ(s.OutlineWidth, 0.04f);
    EXPECT_FLOAT_EQ(s.FragmentZDeltaForPriority, 0.005f);
    // Stops the test here if the list is short, since the next line indexes its second element.
    // Checking that element shows the list is read past its first entry and replaces the default
    // one.
    ASSERT_EQ(s.BackQuadShadowedColors.size(), 2u);
    EXPECT_FLOAT_EQ(s.BackQuadShadowedColors[1].r, 0.45f);
    ASSERT_EQ(s.BackQuadNormalColors.size(), 1u);
    EXPECT_FLOAT_EQ(s.BackQuadNormalColors[0].r, 0.5f);
    EXPECT_FLOAT_EQ(s.LightActiveColor.r, 0.6f);
    EXPECT_FLOAT_EQ(s.LightInactiveColor.r, 0.7f);
    EXPECT_EQ(s.BackgroundTexture, "ui/background.png");
    EXPECT_FLOAT_EQ(s.BackgroundTextureColor.r, 0.8f);
    EXPECT_FLOAT_EQ(s.BackQuadAnimationSpeed, 3);
    EXPECT_FLOAT_EQ(s.BoardScale, 1.25f);
    EXPECT_FLOAT_EQ(s.OutsideBoardScale, 0.5f);
    EXPECT_FLOAT_EQ(s.FinalMergeAnimSpeed, 7);
    EXPECT_FLOAT_EQ(s.FinalImageAnimSpeed, 1.5f);
}

// One file content that must be refused, with the field the error has to name.
struct BrokenCase {
    const char* Json;
    const char* Field;
};

class PresentationSettingsBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(PresentationSettingsBrokenTest, IsRefusedByFileAndField) {
    // The cases share one file name, each overwriting the last.
    auto path = WritePresentationFile("broken.json", GetParam().Json);
    try {
        PresentationSettings::Load(path);
        // Reached only if Load accepted the file. An exception of another type isn't caught here
        // and fails the test too.
        FAIL() << "loaded " << GetParam().Json;
    } catch (const engine::SettingsError& error) {
        // For the first case the message must begin with the path, then: field
        // "BackQuadShadowedColors". What follows is left open.
        std::string expected = path.string() + ": field \"" + GetParam().Field + "\"";
        // rfind with position 0 matches only at the start of the message, which makes this a
        // prefix test.
        EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
    }
}

// Covers empty colour lists, speeds and scales that are zero or negative, scales that are too
// large although a float can hold them (1e30, 3e38), a colour component above 1, and a misspelt
// key. A bad list element is named by its index from zero, so the second colour is reported as
// [1].
INSTANTIATE_TEST_SUITE_P(
    Cases, PresentationSettingsBrokenTest,
    ::testing::Values(BrokenCase{R"({"BackQuadShadowedColors": []})", "BackQuadShadowedColors"},
                      BrokenCase{R"({"BackQuadNormalColors": []})", "BackQuadNormalColors"},
                      BrokenCase{R"({"FinalMergeAnimSpeed": 0})", "FinalMergeAnimSpeed"},
                      BrokenCase{R"({"FinalImageAnimSpeed": -1})", "FinalImageAnimSpeed"},
                      BrokenCase{R"({"BoardScale": 0})", "BoardScale"},
                      BrokenCase{R"({"OutsideBoardScale": -0.5})", "OutsideBoardScale"},
                      BrokenCase{R"({"BoardScale": 1e30})", "BoardScale"},
                      BrokenCase{R"({"OutsideBoardScale": 3e38})", "OutsideBoardScale"},
                      BrokenCase{R"({"BackQuadNormalColors": [[0, 0, 0, 1], [0, 0, 2, 1]]})",
                                 "BackQuadNormalColors[1]"},
                      BrokenCase{R"({"BoardScal": 1})", "BoardScal"}));

TEST(PresentationSettingsTest, ShippedAssetLoads) {
    auto s = PresentationSettings::Load(std::filesystem::path(FRAGMORA_SOURCE_DIR) /
                                        "assets/settings/presentation.json");
    EXPECT_FLOAT_EQ(s.BoardScale, 1);
    EXPECT_FLOAT_EQ(s.OutsideBoardScale, 0.7f);
    // The creation mode's tile colours must be visible, unlike a new asset's.
    EXPECT_GT(s.SelectedColor.a, 0);
    EXPECT_GT(s.InFragmentColor.a, 0);
    EXPECT_GT(s.NoFragmentColor.a, 0);
    EXPECT_GE(s.BackQuadNormalColors.size(), 2u);
    // The shadowed and normal lists are kept at one length in the asset, so an index into one is
    // valid in the other.
    EXPECT_EQ(s.BackQuadShadowedColors.size(), s.BackQuadNormalColors.size());
}

} // namespace
