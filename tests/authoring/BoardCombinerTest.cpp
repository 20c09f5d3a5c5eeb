/*
 * Checks how a board of single cells is merged into fragments, and how the generator's settings
 * are read from text. A cell is one number, x * 100 + y, so (3, 2) is 302, and the helpers work on
 * those numbers. Some tests run a whole cut and check properties that hold for any seed. Others
 * call CombineTiles(1000, 0, 1) only to fill the board with single cells, then merge by hand and
 * compare exact results. The random source is shared, so a test that depends on the draws seeds it
 * first.
 */
#include "authoring/BoardCombiner.h"
#include "authoring/GeneratorEngine.h"
#include "engine/LogCapture.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Fragments = std::vector<GeneratorFragment>;

// Every cell in exactly one fragment.
void ExpectPartition(const Fragments& fragments, int width, int height) {
    // Multisets keep duplicates, so a cell held by two fragments fails the comparison just as a
    // missing one does.
    std::multiset<int> cells;
    for (const auto& fragment : fragments)
        for (int pos : fragment.IncludedTiles.Keys())
            cells.insert(pos);
    std::multiset<int> board;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            board.insert(x * 100 + y);
    EXPECT_EQ(cells, board);
}

// Floods from the first cell and compares the number of cells reached with the fragment's size.
// The fragment must hold at least one cell, since front() is read unchecked.
bool Connected(const GeneratorFragment& fragment) {
    std::vector<int> cells = fragment.IncludedTiles.Keys();
    std::set<int> reached{cells.front()};
    std::vector<int> todo{cells.front()};
    while (!todo.empty()) {
        int h = todo.back();
        todo.pop_back();
        // Steps of 100 change the column and steps of 1 the row. Below row 0 the number runs into
        // the column before, 200 - 1 = 199, but that means row 99, which these small boards do not
        // have.
        for (int next : {h + 100, h - 100, h + 1, h - 1})
            if (fragment.IncludesTile(next) && reached.insert(next).second)
                todo.push_back(next);
    }
    return static_cast<int>(reached.size()) == fragment.TileCount();
}

// The place of a cell in a row-by-row scan of the board.
int ScanIndex(int hash, int width) {
    // On a board 5 wide, cell 302 is in row 2 and column 3, so its place is 2 * 5 + 3 = 13.
    return (hash % 100) * width + hash / 100;
}

TEST(BoardCombinerTest, TheDefaultsCutTheBoardIntoConnectedFragmentsOfAtMostFiveTiles) {
    for (uint32_t seed : {1u, 2u, 3u, 17u, 99u, 1234u}) {
        engine::Random::Seed(seed);
        // The arguments are the wanted number of fragments, the percentage for merging a smallest
        // one, and the most tiles a fragment may have.
        auto fragments = BoardCombiner(5, 5).CombineTiles(9, 40, 5);
        ASSERT_TRUE(fragments);
        SCOPED_TRACE(seed);
        EXPECT_LE(fragments->size(), 9u);
        ExpectPartition(*fragments, 5, 5);
        // Lies below every scan index, so the first fragment passes even when it begins at index
        // 0.
        int lastFirstMet = -1;
        for (const auto& fragment : *fragments) {
            EXPECT_LE(fragment.TileCount(), 5);
            EXPECT_TRUE(Connected(fragment));
            std::vector<int> cells = fragment.IncludedTiles.Keys();
            // A fragment's keys come in the order its cells were merged, so its earliest cell on
            // the board has to be searched for.
            int firstMet =
                ScanIndex(*std::min_element(cells.begin(), cells.end(),
                                            [](int a, int b) { return ScanIndex(a, 5) < ScanIndex(b, 5); }),
                          5);
            EXPECT_GT(firstMet, lastFirstMet) << "fragments come in board-scan order";
            lastFirstMet = firstMet;
        }
    }
}

TEST(BoardCombinerTest, TargetsAndSizesDecideWhereGenerationStops) {
    struct Case {
        int requested, maxSize;
        size_t minCount, maxCount;
        const char* why;
    };
    // The board has 25 cells, so a single merge leaves 24 fragments. Pairs leave at least 13,
    // which is 12 pairs and one cell over, so a target of 9 stays out of reach.
    const Case cases[] = {
        {25, 5, 24, 24, "a target at the cell count still merges once"},
        {100, 2, 24, 24, "a target above the cell count still merges once"},
        {9, 1, 0, 0, "no merge is allowed: the list stays empty"},
        {9, 0, 0, 0, "no merge is allowed: the list stays empty"},
        {9, 2, 13, 24, "pairs cannot reach 9: the last gathered list"},
    };
    for (const Case& c : cases) {
        engine::Random::Seed(7);
        auto fragments = BoardCombiner(5, 5).CombineTiles(c.requested, 40, c.maxSize);
        ASSERT_TRUE(fragments) << c.why;
        EXPECT_GE(fragments->size(), c.minCount) << c.why;
        EXPECT_LE(fragments->size(), c.maxCount) << c.why;
        if (!fragments->empty())
            ExpectPartition(*fragments, 5, 5);
        // A single cell already has one tile, so the limit is never taken as less than 1.
        for (const auto& fragment : *fragments)
            EXPECT_LE(fragment.TileCount(), std::max(c.maxSize, 1)) << c.why;
    }
}

// A 1 x 1 board has no neighbour from the start, and a 2 x 1 board has none after its only merge.
// Each gives no result and logs one error, hence the count of 2. That differs from the empty list
// above, which is still a result.
TEST(BoardCombinerTest, ABoardThatIsOneFragmentStopsWithAnError) {
    engine::LogCapture log;
    engine::Random::Seed(3);
    EXPECT_FALSE(BoardCombiner(1, 1).CombineTiles(0, 40, 5));
    EXPECT_FALSE(BoardCombiner(2, 1).CombineTiles(0, 40, 5)) << "merged into one, then nothing is left";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no neighbour"), 2);
}

TEST(BoardCombinerTest, MergesKeepTheGrowingFragmentsFirstCellFirst) {
    engine::Random::Seed(5);
    BoardCombiner combiner(3, 2);
    combiner.CombineTiles(1000, 0, 1); // fills the board with single cells and merges nothing
    auto at = [&](int x, int y) { return combiner.GetFragmentForCoordinatesOrDefault(x, y, nullptr); };
    // Both pointers are fetched before merging, because afterwards the two cells lead to the same
    // fragment.
    auto grown = at(1, 0), absorbed = at(0, 0);
    combiner.MergeFragments(grown, absorbed);
    combiner.MergeFragments(grown, at(0, 1));
    // Its own cell (1, 0) stays in front, and the absorbed cells (0, 0) and (0, 1) follow in the
    // order of the merges.
    EXPECT_EQ(grown->IncludedTiles.Keys(), (std::vector<int>{100, 0, 1}));
    EXPECT_EQ(at(0, 0), grown);
    auto gathered = combiner.GatherFragments();
    // Six cells less two merges leave four fragments. The grown one covers three cells but is
    // listed once, where the scan first meets it.
    ASSERT_EQ(gathered.size(), 4u);
    EXPECT_EQ(gathered[0], grown) << "cell (0, 0) is met first";
    EXPECT_EQ(gathered[1], at(2, 0));
    EXPECT_EQ(gathered[2], at(1, 1));
    EXPECT_EQ(gathered[3], at(2, 1));
}

TEST(BoardCombinerTest, LookupsOffTheBoardGiveTheDefaultAndNeighboursAreDistinct) {
    BoardCombiner combiner(4, 3);
    combiner.CombineTiles(1000, 0, 1);
    auto fallback = std::make_shared<GeneratorFragment>();
    // One step past each of the four edges: on a 4 x 3 board x runs from 0 to 3 and y from 0 to 2.
    for (auto [x, y] : {std::pair{-1, 1}, {4, 1}, {1, -1}, {1, 3}})
        EXPECT_EQ(combiner.GetFragmentForCoordinatesOrDefault(x, y, fallback), fallback) << x << "," << y;
    // The far corner is still on the board, so the limits are not drawn one cell too tight.
    EXPECT_NE(combiner.GetFragmentForCoordinatesOrDefault(3, 2, fallback), fallback);

    auto at = [&](int x, int y) { return combiner.GetFragmentForCoordinatesOrDefault(x, y, nullptr); };
    // The fragment now covers (1, 1) and (2, 1). Going right from the first or left from the
    // second meets the fragment itself, which is skipped, so eight steps give six neighbours.
    combiner.MergeFragments(at(1, 1), at(2, 1));
    // Right, left, up, down of each cell in turn; the corner (0, 0) is no neighbour.
    EXPECT_EQ(combiner.FindAllNeighbours(at(1, 1)),
              (std::vector<BoardCombiner::FragmentPtr>{at(0, 1), at(1, 2), at(1, 0), at(3, 1), at(2, 2),
                                                       at(2, 0)}));
    // Left and down lead off the board here, so only the cells to the right and above remain.
    EXPECT_EQ(combiner.FindAllNeighbours(at(0, 0)),
              (std::vector<BoardCombiner::FragmentPtr>{at(1, 0), at(0, 1)}));
}

TEST(BoardCombinerTest, TheSmallestSearchFindsASmallestFragment) {
    engine::Random::Seed(11);
    BoardCombiner combiner(3, 1);
    combiner.CombineTiles(1000, 0, 1);
    auto left = combiner.GetFragmentForCoordinatesOrDefault(0, 0, nullptr);
    // Leaves one fragment of two tiles and one of a single tile, so there is just one right
    // answer.
    combiner.MergeFragments(left, combiner.GetFragmentForCoordinatesOrDefault(1, 0, nullptr));
    // Asked many times, so that a search that finds the smallest only by luck of the draw would be
    // caught.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(combiner.FindNextToMerge(true)->TileCount(), 1);
}

TEST(BoardCombinerTest, TheShuffleKeepsEveryElementAndIsRepeatableBySeed) {
    std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
    engine::Random::Seed(42);
    BoardCombiner::RandomizeListInPlace(a);
    // Seeded again because the first shuffle has moved the random source on.
    engine::Random::Seed(42);
    BoardCombiner::RandomizeListInPlace(b);
    EXPECT_EQ(a, b);
    // Sorting both results away from the question of order shows that nothing was lost or doubled.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<int> empty;
    BoardCombiner::RandomizeListInPlace(empty);
}

// The cut comes from the random draws: other seeds give other cuts, not one cut with a new name.
TEST(BoardCombinerTest, TheCutDiffersAcrossSeeds) {
    // Sets at every level ignore the order of cells and of fragments, so two cuts count as
    // different only when they group the cells differently.
    std::set<std::set<std::set<int>>> cuts;
    std::set<int> firstFragmentSizes;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        engine::Random::Seed(seed);
        auto fragments = BoardCombiner(5, 5).CombineTiles(9, 40, 5);
        ASSERT_TRUE(fragments);
        std::set<std::set<int>> cut;
        for (const auto& fragment : *fragments) {
            auto keys = fragment.IncludedTiles.Keys();
            cut.insert(std::set<int>(keys.begin(), keys.end()));
        }
        // Fragments come in scan order, so the front one is the one that holds cell (0, 0).
        firstFragmentSizes.insert(fragments->front().TileCount());
        cuts.insert(cut);
    }
    EXPECT_GE(cuts.size(), 11u) << "twelve seeds, nearly as many cuts";
    EXPECT_GE(firstFragmentSizes.size(), 3u) << "the fragment at the board's first cell varies too";
}

TEST(GeneratorEngineTest, SettersTakeDecimalIntegersAndKeepTheOldValueOtherwise) {
    struct Case {
        const char* text;
        int expected;
    };
    // An expected 9 means the text is refused, since 9 is the value set beforehand, so no accepted
    // text may stand for 9. A fraction is refused whole and not cut to 7, and 99999999999 is too
    // large for an int.
    const Case cases[] = {{"7", 7},     {" 12 ", 12}, {"-3", -3}, {"+4", 4},
                          {"seven", 9}, {"", 9},      {"7.5", 9}, {"99999999999", 9}};
    using Setter = bool (GeneratorEngine::*)(const std::string&);
    // Pairs each setter with the field it must change, so one table of texts serves all three.
    const std::pair<Setter, int GeneratorEngine::*> fields[] = {
        {&GeneratorEngine::SetMaxTiles, &GeneratorEngine::MaxTiles},
        {&GeneratorEngine::SetMaxSize, &GeneratorEngine::MaxSize},
        {&GeneratorEngine::SetSmallestPercent, &GeneratorEngine::PercentageForSmallestMerge},
    };
    for (auto [setter, field] : fields)
        for (const Case& c : cases) {
            GeneratorEngine engine;
            engine.*field = 9;
            const bool accepted = (engine.*setter)(c.text);
            EXPECT_EQ(engine.*field, c.expected) << '"' << c.text << '"';
            EXPECT_EQ(accepted, c.expected != 9) << '"' << c.text << '"';
        }
}

} // namespace
