/*
 * Checks loading of the level catalogue: names and defaults on success, a message naming file and
 * field on failure, and the real assets from end to end. The first tests write small JSON files
 * into a test directory and load them from there. The last one loads the shipped catalogue and
 * follows its prefixes and names to the pictures and level files, parsing each level.
 */
#include "levels/LevelListSettings.h"
#include "support/TestDirectory.h"

#include "engine/SettingsError.h"
#include "levels/LevelDataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kAssets = std::filesystem::path(FRAGMORA_SOURCE_DIR) / "assets";

// Each call overwrites the same file, so a path returned earlier then holds the new text. The
// unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is handed to Load.
std::filesystem::path WriteCatalogue(const std::string& text) {
    auto dir = TestDirectory("level_list_settings_test");
    std::filesystem::create_directories(dir);
    auto path = dir / "levels.json";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(LevelListSettingsTest, LoadValidatesEveryEntry) {
    auto list = LevelListSettings::Load(WriteCatalogue(R"({
        "TexturePathPrefix": "pics/", "DataPathPrefix": "data/",
        "Levels": [
            {"TextureFilename": "one", "DataFilename": " one.txt ", "BackgroundColor": [0.1, 0.2, 0.3, 1]},
            {"TextureFilename": "two.JPG", "DataFilename": "two"}
        ]})"));
    EXPECT_EQ(list.TexturePathPrefix, "pics/");
    EXPECT_EQ(list.DataPathPrefix, "data/");
    ASSERT_EQ(list.Levels.size(), 2u);
    // Load leaves the entries trimmed and with their endings added. The ending is compared with
    // its case, so "two.JPG" becomes "two.JPG.jpg". The prefixes stay separate from the names, and
    // an entry without a colour gets black.
    EXPECT_EQ(list.Levels[0].TextureFilename, "one.jpg");
    EXPECT_EQ(list.Levels[0].DataFilename, "one.txt");
    EXPECT_EQ(list.Levels[0].BackgroundColor, engine::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(list.Levels[1].TextureFilename, "two.JPG.jpg");
    EXPECT_EQ(list.Levels[1].DataFilename, "two.txt");
    EXPECT_EQ(list.Levels[1].BackgroundColor, engine::Color::Black());
}

struct BrokenCatalogue {
    const char* Json;
    const char* Message;
};

class LevelListSettingsBrokenTest : public ::testing::TestWithParam<BrokenCatalogue> {};

TEST_P(LevelListSettingsBrokenTest, IsRefusedByFileAndField) {
    auto path = WriteCatalogue(GetParam().Json);
    // Reaching FAIL means that nothing was thrown. An exception of another type is not caught here
    // and fails the test through the framework.
    try {
        LevelListSettings::Load(path);
        FAIL() << "loaded " << GetParam().Json;
    } catch (const engine::SettingsError& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + ": " + GetParam().Message);
    }
}

// Fields are named by their path from the root with indexes from 0, so the second entry is
// "Levels[1]". The path check covers the prefix joined with the finished name: "../" and "a" are
// reported as "../a.txt". A name made only of blanks counts as missing, because trimming comes
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelListSettingsBrokenTest,
    ::testing::Values(
        BrokenCatalogue{R"({"Levels": []})", "field \"Levels\": the catalogue needs at least one level"},
        BrokenCatalogue{R"({"DataPathPrefix": "levels/"})", "field \"Levels\": is required but missing"},
        BrokenCatalogue{R"({"Levels": [{"TextureFilename": "a"}]})",
                        "field \"Levels[0].DataFilename\": is required but missing"},
        BrokenCatalogue{R"({"Levels": [{"TextureFilename": "a", "DataFilename": "a"},
                                       {"TextureFilename": "  ", "DataFilename": "b"}]})",
                        "field \"Levels[1].TextureFilename\": must name a file"},
        BrokenCatalogue{R"({"Levels": [{"TextureFilename": "a", "DataFilename": "a", "Music": "x"}]})",
                        "field \"Levels[0].Music\": is not a known setting"},
        BrokenCatalogue{
            R"({"Levels": [{"TextureFilename": "a", "DataFilename": "a", "BackgroundColor": [0, 0, 0]}]})",
            "field \"Levels[0].BackgroundColor\": expected an array of 4 numbers"},
        BrokenCatalogue{
            R"({"DataPathPrefix": "../", "Levels": [{"TextureFilename": "a", "DataFilename": "a"}]})",
            "field \"Levels[0].DataFilename\": \"../a.txt\" is not a relative path inside the assets"},
        BrokenCatalogue{
            R"({"Levels": [{"TextureFilename": "/etc/a", "DataFilename": "a"}]})",
            "field \"Levels[0].TextureFilename\": \"/etc/a.jpg\" is not a relative path inside the "
            "assets"}));

// Binary mode keeps the line ends as stored, so SplitLines sees the same bytes on every platform.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped catalogue names files that exist, and every level reads on the default 5 × 5 board.
TEST(LevelListSettingsTest, ShippedCatalogueLoadsAndItsLevelsRead) {
    auto list = LevelListSettings::Load(kAssets / "settings/levels.json");
    EXPECT_EQ(list.TexturePathPrefix, "levels/");
    EXPECT_EQ(list.DataPathPrefix, "levels/");
    // Must stop the test when it fails, since the next line reads the second entry.
    ASSERT_GE(list.Levels.size(), 4u);
    EXPECT_EQ(list.Levels[1].TextureFilename, "level_02.jpg");
    for (const auto& level : list.Levels) {
        EXPECT_TRUE(
            std::filesystem::is_regular_file(kAssets / (list.TexturePathPrefix + level.TextureFilename)))
            << level.TextureFilename;
        std::string dataPath = list.DataPathPrefix + level.DataFilename;
        ASSERT_TRUE(std::filesystem::is_regular_file(kAssets / dataPath)) << dataPath;
        auto lines = LevelDataFile::SplitLines(ReadAll(kAssets / dataPath));
        auto result = LevelDataFile::Parse(lines, 5, 5, dataPath);
        EXPECT_TRUE(result.Ok()) << result.Error;
        // Ok alone would not be enough: a file holding just "0" parses without an error but has no
        // fragments.
        EXPECT_FALSE(result.Fragments.empty()) << dataPath;
    }
}

} // namespace
