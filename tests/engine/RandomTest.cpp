/*
 * Checks the seeded random generator: integer ranges without their upper bound, float ranges with
 * both bounds, and the plain unit draw. The generator is static state shared by the tests, so
 * those that depend on the sequence seed it first and then draw. Fixed seeds make the statistical
 * checks repeatable: they pass or fail the same way on each run.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

using engine::Random;

namespace {

struct IntRange {
    int Min, Max;
};

void PrintTo(const IntRange& range, std::ostream* out) {
    *out << range.Min << " … " << range.Max;
}

class RandomIntegerRange : public testing::TestWithParam<IntRange> {};

// With at most ten values in a range, 2000 draws leave practically no chance of missing one. The
// set's size then shows that none is skipped: -3 to 4 must give the 7 values from -3 to 3.
TEST_P(RandomIntegerRange, ReachesEveryValueFromLowerBoundToBelowUpperBound) {
    auto [min, max] = GetParam();
    Random::Seed(12345);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int value = Random::Range(min, max);
        ASSERT_GE(value, min);
        ASSERT_LT(value, max);
        seen.insert(value);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), max - min);
    EXPECT_EQ(*seen.begin(), min);
    EXPECT_EQ(*seen.rbegin(), max - 1);
}

// The last two ranges touch the ends of int, where arithmetic one step past a bound would
// overflow.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntegerRange,
                         testing::Values(IntRange{0, 2}, IntRange{-3, 4}, IntRange{7, 8}, IntRange{0, 10},
                                         IntRange{INT_MAX - 5, INT_MAX}, IntRange{INT_MIN, INT_MIN + 3}));

TEST(Random, EmptyOrReversedIntegerRangeGivesTheLowerBound) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, FullIntegerRangeDoesNotOverflow) {
    Random::Seed(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // The width of this range, 4294967295, does not fit in an int; computed as one it would
        // overflow.
        int value = Random::Range(INT_MIN, INT_MAX);
        ASSERT_NE(value, INT_MAX);
        negative |= value < 0;
        positive |= value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, SameSeedGivesSameSequence) {
    // Mixes the three kinds of draw, so the sequence must repeat across them. Integers below 1000
    // convert to float exactly, which makes plain equality valid.
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(static_cast<float>(Random::Range(0, 1000)));
            values.push_back(Random::Range(-2.0f, 3.0f));
            values.push_back(Random::Value());
        }
        return values;
    };
    Random::Seed(99);
    auto first = draw();
    Random::Seed(99);
    EXPECT_EQ(draw(), first);
    Random::Seed(100);
    EXPECT_NE(draw(), first);
}

// Seeded runs (tests, --seed, recorded autoplay runs) must draw the same on every compiler and
// standard library, so the draws are pinned here.
TEST(Random, SeededDrawsArePinned) {
    Random::Seed(42);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(Random::Range(0, 1000));
    EXPECT_EQ(draws, (std::vector<int>{374, 796, 950, 183, 731, 779}));
}

// Value() is k / 2^24 for a uniform integer k from 0 to 2^24, both included. The generator's first
// output after these seeds lies in its top (bottom) 256 values, which maps to k = 2^24 (k = 0): so
// both ends of a float range really come out.
TEST(Random, FloatRangeReachesBothEnds) {
    constexpr uint32_t kSeedGivingOne = 14784396;
    constexpr uint32_t kSeedGivingZero = 68341133;
    // Seeding again before each draw is needed, since only the first output after the seed is the
    // extreme one.
    Random::Seed(kSeedGivingOne);
    EXPECT_EQ(Random::Value(), 1.0f);
    Random::Seed(kSeedGivingOne);
    EXPECT_EQ(Random::Range(-3.5f, 8.25f), 8.25f);
    Random::Seed(kSeedGivingOne);
    EXPECT_EQ(Random::Range(0.9f, 1.1f), 1.1f);
    Random::Seed(kSeedGivingZero);
    EXPECT_EQ(Random::Value(), 0.0f);
    Random::Seed(kSeedGivingZero);
    EXPECT_EQ(Random::Range(0.95f, 1.05f), 0.95f);
}

TEST(Random, FloatDrawsStayWithinTheClosedRange) {
    struct Case {
        float Min, Max;
    };
    // The width of the third range, 6.8e38, is infinite as a float. Equal bounds must give that
    // value, and reversed bounds are taken as the same interval, unlike reversed integer ranges,
    // which give the first argument.
    const Case cases[] = {{0.9f, 1.1f}, {-1e30f, 1e30f}, {-3.4e38f, 3.4e38f}, {2.5f, 2.5f}, {5.0f, -5.0f}};
    Random::Seed(7);
    for (auto [min, max] : cases) {
        float low = std::min(min, max), high = std::max(min, max);
        for (int i = 0; i < 2000; ++i) {
            float value = Random::Range(min, max);
            ASSERT_TRUE(value >= low && value <= high) << value << " outside " << min << " … " << max;
        }
    }
}

TEST(Random, NarrowFloatRangeGivesBothNeighbours) {
    // No float lies between these two, so a draw has to round to one of them, and both must turn
    // up.
    float min = 1.0f, max = std::nextafter(min, 2.0f);
    Random::Seed(11);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Random::Range(min, max));
    EXPECT_EQ(seen, (std::set<float>{min, max}));
}

TEST(Random, ValueIsUniformOverTheUnitInterval) {
    Random::Seed(5);
    int buckets[10] = {};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        float value = Random::Value();
        ASSERT_TRUE(value >= 0.0f && value <= 1.0f);
        // A draw of exactly 1.0 would give index 10, so it is counted in the last bucket.
        ++buckets[std::min(9, static_cast<int>(value * 10))];
    }
    // Each bucket expects 10000 draws and may be off by 1000, about ten standard deviations.
    for (int count : buckets)
        EXPECT_NEAR(count, kDraws / 10, kDraws / 100);
}

} // namespace
