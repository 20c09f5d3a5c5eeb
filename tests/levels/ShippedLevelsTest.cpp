/*
 * Checks the shipped pictures and levels as a set. It reads the catalogue as plain JSON, without
 * the settings loader, then decodes each picture and parses each level. Sizes and fragment counts
 * gathered on the way feed the checks after the loop.
 */
#include "engine/render/Texture2D.h"
#include "levels/LevelDataFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(FRAGMORA_SOURCE_DIR) / "assets";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the catalogue promises a player: pictures that load, levels that partition the board,
// an easier start, and a set small enough for the web build.
TEST(ShippedLevelsTest, EveryLevelHasAPictureAndAPartitionOfTheBoard) {
    auto catalogue = nlohmann::json::parse(ReadAll(kAssets / "settings/levels.json"));
    const auto& levels = catalogue.at("Levels");
    ASSERT_GE(levels.size(), 24u);
    size_t pictureBytes = 0;
    std::vector<size_t> fragmentCounts;
    std::set<std::string> pictures;
    for (const auto& level : levels) {
        // Names are used as written, with no ending added and with the folder fixed below, so the
        // catalogue must spell them out in full.
        const std::string name = level.at("DataFilename");
        SCOPED_TRACE(name);
        std::string bytes = ReadAll(kAssets / "levels" / level.at("TextureFilename").get<std::string>());
        pictureBytes += bytes.size();
        // The set holds whole file contents, so a copy under another name is found too.
        EXPECT_TRUE(pictures.insert(bytes).second) << "every level has its own picture";
        // Starts at 1 x 1, so the size checked below can only come from the decoded file.
        engine::Texture2D picture(1, 1);
        ASSERT_TRUE(picture.LoadImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
        EXPECT_EQ(picture.Width(), 1024);
        EXPECT_EQ(picture.Height(), 1024);

        auto parsed =
            LevelDataFile::Parse(LevelDataFile::SplitLines(ReadAll(kAssets / "levels" / name)), 5, 5, name);
        ASSERT_TRUE(parsed.Ok()) << parsed.Error;
        // A multiset keeps repeats: 25 entries of which 25 are distinct, all on the 5 x 5 board
        // because Parse accepted them, mean that each cell is covered exactly once.
        std::multiset<int> cells;
        for (const auto& fragment : parsed.Fragments)
            for (int hash : fragment.IncludedTiles.Keys())
                cells.insert(hash);
        EXPECT_EQ(cells.size(), 25u);
        EXPECT_EQ(std::set<int>(cells.begin(), cells.end()).size(), 25u);
        fragmentCounts.push_back(parsed.Fragments.size());
    }
    EXPECT_LT(fragmentCounts.front(), fragmentCounts.back()) << "the first levels are the simpler ones";
    EXPECT_LE(pictureBytes, 3600u * 1000) << "the web build's budget for the pictures";
    for (const char* licence : {"GPL-2.txt", "LGPL-3.txt", "CC-BY-SA-4.0.txt"})
        EXPECT_GT(fs::file_size(kAssets / "levels/licenses" / licence), 1000u) << licence;
}

} // namespace
