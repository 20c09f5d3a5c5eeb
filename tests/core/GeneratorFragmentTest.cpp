/*
 * Pins down the fragment as an ordered set of cell numbers: a cell keeps the place of its first
 * adding, and merging appends only what is new.
 */
#include "core/GeneratorFragment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

GeneratorFragment FragmentOf(const std::vector<int>& cells) {
    GeneratorFragment fragment;
    for (int cell : cells)
        fragment.AddTile(cell);
    return fragment;
}

TEST(GeneratorFragmentTest, StartsEmpty) {
    GeneratorFragment fragment;
    EXPECT_EQ(fragment.TileCount(), 0);
    EXPECT_FALSE(fragment.IncludesTile(0));
}

TEST(GeneratorFragmentTest, KeepsFirstAddedOrderAndIgnoresRepeats) {
    GeneratorFragment fragment = FragmentOf({204, 3, 204, 0, 3});
    // The second 204 and 3 neither add an entry nor move the first one.
    EXPECT_EQ(fragment.IncludedTiles.Keys(), (std::vector<int>{204, 3, 0}));
    EXPECT_EQ(fragment.TileCount(), 3);
    EXPECT_TRUE(fragment.IncludesTile(0));
    EXPECT_FALSE(fragment.IncludesTile(1));
    for (const auto& entry : fragment.IncludedTiles)
        EXPECT_TRUE(entry.Value);
}

TEST(GeneratorFragmentTest, IncludeFragmentAppendsTheOthersNewCellsInItsOrder) {
    GeneratorFragment main = FragmentOf({1, 2});
    GeneratorFragment other = FragmentOf({300, 1, 4});
    main.IncludeFragment(other);
    EXPECT_EQ(main.IncludedTiles.Keys(), (std::vector<int>{1, 2, 300, 4}));
    EXPECT_EQ(other.IncludedTiles.Keys(), (std::vector<int>{300, 1, 4}));

    // Merging a fragment into itself reads and extends the same list, and must end with nothing
    // added.
    main.IncludeFragment(main);
    EXPECT_EQ(main.IncludedTiles.Keys(), (std::vector<int>{1, 2, 300, 4}));
}

} // namespace
