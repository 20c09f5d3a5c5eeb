#include "authoring/CompactLayout.h"
#include "authoring/BoardCombiner.h"
#include "core/GeneratorFragment.h"
#include "engine/Random.h"
#include "levels/PuzzleDifficulty.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::vector<std::vector<int>> Cut(const PuzzleDifficulty& d, uint32_t seed) {
    engine::Random::Seed(seed);
    auto fragments = BoardCombiner(5, 5).CombineTiles(d.MaxTiles, d.SmallestPercent, d.MaxSize);
    std::vector<std::vector<int>> cells;
    for (const GeneratorFragment& fragment : *fragments) {
        cells.push_back(fragment.IncludedTiles.Keys());
    }
    return cells;
}

// Every cut of every difficulty gets a start layout that the game shows on every portrait phone
// screen: inside it, below the board, no fragment over another, also on wide screens that spread
// the fragments sideways.
TEST(CompactLayoutTest, EveryDifficultysCutsFitAPhoneScreen) {
    const StartLayoutFit fit;
    for (const PuzzleDifficulty& d : PuzzleDifficulty::Steps())
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            const auto cells = Cut(d, seed);
            const auto positions = CompactLayout::Arrange(fit, cells);
            ASSERT_TRUE(positions) << d.Name << " seed " << seed;
            ASSERT_EQ(positions->size(), cells.size());
            std::vector<StartLayoutFit::Fragment> fragments;
            std::set<std::pair<float, float>> places;
            for (size_t i = 0; i < cells.size(); ++i) {
                fragments.push_back({cells[i], (*positions)[i]});
                for (int hash : cells[i])
                    places.insert({(*positions)[i].x + static_cast<float>(hash / 100),
                                   (*positions)[i].y + static_cast<float>(hash % 100)});
            }
            EXPECT_EQ(fit.Problem(fragments), "") << d.Name << " seed " << seed;
            EXPECT_EQ(places.size(), 25u)
                << "every tile on a cell of its own; " << d.Name << " seed " << seed;
        }
}

// The grid is as wide as a 9:21 screen holds whole cells beside each other and as high as the
// room between the board and the screen's bottom around the heap's fixed middle.
TEST(CompactLayoutTest, TheGridIsWhatTheNarrowestScreenLeaves) {
    struct Case {
        float margin;
        int columns, rows;
    };
    for (const Case& c : {Case{0.1f, 7, 5}, Case{0.3f, 6, 5}, Case{0.5f, 5, 4}}) {
        StartLayoutFit::Settings s;
        s.Margin = c.margin;
        EXPECT_EQ(CompactLayout::Columns(s), c.columns) << c.margin;
        EXPECT_EQ(CompactLayout::MaxRows(s), c.rows) << c.margin;
    }
}

TEST(CompactLayoutTest, NoArrangementWhereTheShapesCannotFit) {
    StartLayoutFit fit;
    const std::vector<int> column{0, 1, 2, 3, 4};
    // Five cells high in a room of four rows.
    fit.Values.Margin = 0.5f;
    EXPECT_FALSE(CompactLayout::Arrange(fit, {column}));
    fit.Values.Margin = 0.1f;
    EXPECT_TRUE(CompactLayout::Arrange(fit, {column}));
    // Eight columns of five on a grid of 7 x 5.
    EXPECT_FALSE(CompactLayout::Arrange(fit, std::vector<std::vector<int>>(8, column)));
    EXPECT_FALSE(CompactLayout::Arrange(fit, {}));
    EXPECT_FALSE(CompactLayout::Arrange(fit, {column, {}}));
}

} // namespace
