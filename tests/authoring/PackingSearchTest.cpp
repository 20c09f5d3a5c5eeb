#include "authoring/PackingSearch.h"
#include "authoring/PackingEngine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Two single tiles dropped on a floor.
std::shared_ptr<PackingSetup> TwoTiles() {
    auto setup = std::make_shared<PackingSetup>();
    for (int i = 0; i < 2; ++i)
        setup->Pieces.push_back({{i * 100}, {static_cast<float>(i) - 0.5f, 2}, {{{0, 0}, {0.35f, 0.35f}}}});
    setup->Walls.push_back({{{0, -0.5f}, {4, 0.5f}}, {}});
    return setup;
}

std::vector<std::vector<int>> Orders(int attempts) {
    return std::vector<std::vector<int>>(static_cast<size_t>(attempts), {0, 1});
}

PackingAttempt::Outcome Area(float area) {
    PackingAttempt::Outcome outcome;
    outcome.Area = area;
    outcome.Fits = true;
    return outcome;
}

// Attempts 1 and 3 are compact; attempt 3 finishes first, while attempt 0 waits for it. The first
// compact attempt in order is the one accepted, and no attempt after it is reported.
TEST(PackingSearchTest, TheFirstAcceptedAttemptInOrderWinsWhateverFinishesFirst) {
    std::mutex mutex;
    std::condition_variable changed;
    bool thirdDone = false;
    auto source = [&](int index, const std::vector<int>&) {
        std::unique_lock lock(mutex);
        if (index == 0)
            changed.wait(lock, [&] { return thirdDone; });
        if (index == 3) {
            thirdDone = true;
            changed.notify_all();
        }
        return Area(index == 1 || index == 3 ? 10.0f : 30.0f);
    };
    PackingSearch search(TwoTiles(), Orders(40), source);
    std::vector<int> heard;
    search.Run(4, [&](const PackingSearch::Attempt& a) { heard.push_back(a.Number); });
    EXPECT_TRUE(search.Done());
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(search.AcceptedIndex(), 1);
    EXPECT_EQ(search.KeptIndex(), 1);
    ASSERT_NE(search.Kept(), nullptr);
    EXPECT_EQ(search.Kept()->Area, 10.0f);
}

// A cancel from another thread, while an attempt runs, ends the search with nothing kept.
TEST(PackingSearchTest, ACancelFromAnotherThreadEndsTheSearchWithNothingKept) {
    PackingSearch* running = nullptr;
    auto source = [&](int index, const std::vector<int>&) {
        if (index == 2)
            std::thread([&] { running->Cancel(); }).join();
        return Area(30);
    };
    PackingSearch search(TwoTiles(), Orders(40), source);
    running = &search;
    search.Run(2);
    EXPECT_TRUE(search.Done());
    EXPECT_TRUE(search.Cancelled());
    EXPECT_EQ(search.KeptIndex(), std::nullopt);
    EXPECT_EQ(search.Kept(), nullptr);
    EXPECT_LT(search.FinishedAttempts().size(), 40u);
}

// A slice stops at its deadline between two steps: on a clock that ticks once a reading, a slice
// of 10 ticks does 10 steps, and progress grows with them; the last slice ends the search.
TEST(PackingSearchTest, ASliceStopsAtItsDeadline) {
    auto setup = TwoTiles();
    setup->AttemptsPerField = 1;
    setup->Fields = 1;
    PackingSearch search(setup, Orders(1));
    const int stepsPerAttempt = PackingAttempt::StepsFor(2);
    double now = 0;
    auto clock = [&] { return now += 1; };
    EXPECT_FALSE(search.Advance(clock, clock() + 10));
    EXPECT_FLOAT_EQ(search.Progress(), 10.0f / stepsPerAttempt);
    EXPECT_FALSE(search.Advance(clock, clock() + 10));
    EXPECT_FLOAT_EQ(search.Progress(), 20.0f / stepsPerAttempt);
    int slices = 2;
    while (!search.Advance(clock, clock() + 100) && slices < 100000)
        ++slices;
    EXPECT_TRUE(search.Done());
    EXPECT_EQ(search.Progress(), 1.0f);
    EXPECT_EQ(search.KeptIndex(), 0);
    // 400 steps: after the first 20, three slices of 100 and the one that ends the search.
    ASSERT_EQ(stepsPerAttempt, 400);
    EXPECT_EQ(slices, 2 + 3);
}

// The same attempts in order and side by side: the same heap, to the bit.
TEST(PackingSearchTest, OneThreadAndManyKeepTheSameHeap) {
    auto setup = TwoTiles();
    setup->FirstFieldSize = 0.1f; // nothing is accepted: every attempt runs
    setup->Fields = 1;
    std::vector<std::vector<int>> orders;
    for (int i = 0; i < setup->TotalAttempts(); ++i)
        orders.push_back(i % 2 ? std::vector<int>{0, 1} : std::vector<int>{1, 0});
    PackingSearch one(setup, orders), many(setup, orders);
    one.Run(1);
    many.Run(3);
    ASSERT_NE(one.Kept(), nullptr);
    ASSERT_NE(many.Kept(), nullptr);
    EXPECT_EQ(one.KeptIndex(), setup->TotalAttempts() - 1);
    EXPECT_EQ(one.Kept()->Order, many.Kept()->Order);
    ASSERT_EQ(one.Kept()->Positions.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(one.Kept()->Positions[k].x, many.Kept()->Positions[k].x);
        EXPECT_EQ(one.Kept()->Positions[k].y, many.Kept()->Positions[k].y);
    }
}

} // namespace

// A 5 x 5 board's 25 tiles (or fewer) try the field sizes 18, 19, 20 and 21; a heap of more tiles
// gets as much more room, step for step.
TEST(PackingFieldSizeTest, MoreTilesThanAFiveByFiveBoardGetAsMuchMoreRoom) {
    EXPECT_EQ(PackingEngine::FieldScale(25), 1.0f);
    EXPECT_EQ(PackingEngine::FieldScale(9), 1.0f);
    EXPECT_FLOAT_EQ(PackingEngine::FieldScale(64), 2.56f);
    PackingSetup setup;
    EXPECT_EQ(setup.TotalAttempts(), 40);
    EXPECT_EQ(setup.FieldSizeOf(0), 18.0f);
    EXPECT_EQ(setup.FieldSizeOf(10), 19.0f);
    EXPECT_EQ(setup.FieldSizeOf(39), 21.0f);
    setup.FirstFieldSize = 18 * 2.56f;
    setup.FieldStep = 2.56f;
    EXPECT_EQ(setup.TotalAttempts(), 40);
    EXPECT_FLOAT_EQ(setup.FieldSizeOf(39), 21 * 2.56f);
}
