/*
 * Describes a map that enumerates its entries in the order they were added, with a twist after
 * removals: a freed place is reused by the next new key, the latest freed one first. Most tests
 * fill a map from a list of keys, change it and compare the key order. Values start out as the
 * position of the key, which lets a test recognise an entry by its number.
 */
#include "engine/OrderedMap.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using engine::OrderedMap;
using Keys = std::vector<std::string>;

namespace {

// Checked while compiling, so an iterator that loses part of the standard's forward iterator
// requirements breaks the build here.
static_assert(std::forward_iterator<OrderedMap<int, int>::iterator>);
static_assert(std::forward_iterator<OrderedMap<int, int>::const_iterator>);

// The values count up from 0 in the order of the keys: {"a", "b"} gives a = 0 and b = 1.
OrderedMap<std::string, int> Filled(const Keys& keys) {
    OrderedMap<std::string, int> map;
    int value = 0;
    for (const auto& key : keys)
        map.Set(key, value++);
    return map;
}

TEST(OrderedMap, EnumeratesInInsertionOrder) {
    auto map = Filled({"c", "a", "b", "z", "m"});
    EXPECT_EQ(map.Keys(), (Keys{"c", "a", "b", "z", "m"}));
    EXPECT_EQ(map.Values(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(map.Count(), 5);
}

TEST(OrderedMap, ReplacingKeepsThePlace) {
    auto map = Filled({"a", "b", "c"});
    // Setting a key that exists changes its value without moving it to the end or raising the
    // count.
    map.Set("a", 10);
    EXPECT_EQ(map.Keys(), (Keys{"a", "b", "c"}));
    EXPECT_EQ(*map.Find("a"), 10);
    EXPECT_EQ(map.Count(), 3);
}

// The order within Removed matters, because it decides which place is filled first.
struct RemovalCase {
    const char* Name;
    Keys Start;
    Keys Removed;
    Keys Added;
    Keys Expected;
};

void PrintTo(const RemovalCase& param, std::ostream* out) {
    *out << param.Name;
}

class OrderedMapRemoval : public testing::TestWithParam<RemovalCase> {};

TEST_P(OrderedMapRemoval, AddedEntriesTakeTheMostRecentlyFreedPlaces) {
    const auto& param = GetParam();
    auto map = Filled(param.Start);
    for (const auto& key : param.Removed)
        EXPECT_TRUE(map.Remove(key));
    for (const auto& key : param.Added)
        map.Set(key, 100);
    EXPECT_EQ(map.Keys(), param.Expected);
    EXPECT_EQ(map.Count(), static_cast<int>(param.Expected.size()));
}

// In TwoRemovedLastFreedFirst, a and then c are removed. x takes the place of c, y that of a, and
// z finds no free place and goes to the end: y, b, x, d, z. In RemovedKeyAddedAgain, a returns in
// the place of b, not its old one, which was freed earlier.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderedMapRemoval,
    testing::Values(RemovalCase{"MiddleRemoved", {"a", "b", "c"}, {"b"}, {"d"}, {"a", "d", "c"}},
                    RemovalCase{"FirstRemoved", {"a", "b", "c"}, {"a"}, {"d", "e"}, {"d", "b", "c", "e"}},
                    RemovalCase{"LastRemoved", {"a", "b", "c"}, {"c"}, {"d"}, {"a", "b", "d"}},
                    RemovalCase{"TwoRemovedLastFreedFirst",
                                {"a", "b", "c", "d"},
                                {"a", "c"},
                                {"x", "y", "z"},
                                {"y", "b", "x", "d", "z"}},
                    RemovalCase{"RemovedKeyAddedAgain", {"a", "b", "c"}, {"a", "b"}, {"a"}, {"a", "c"}},
                    RemovalCase{"AllRemoved", {"a", "b"}, {"a", "b"}, {"c", "d"}, {"d", "c"}},
                    RemovalCase{"NothingAdded", {"a", "b", "c"}, {"b"}, {}, {"a", "c"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(OrderedMap, RemoveFindAndContainsAgree) {
    auto map = Filled({"a", "b"});
    EXPECT_FALSE(map.Remove("missing"));
    EXPECT_TRUE(map.Remove("a"));
    // A second removal finds nothing and reports false.
    EXPECT_FALSE(map.Remove("a"));
    EXPECT_FALSE(map.Contains("a"));
    EXPECT_EQ(map.Find("a"), nullptr);
    ASSERT_NE(map.Find("b"), nullptr);
    EXPECT_EQ(*map.Find("b"), 1);
    const auto& constMap = map;
    EXPECT_EQ(*constMap.Find("b"), 1);
}

TEST(OrderedMap, ClearStartsAFreshOrder) {
    auto map = Filled({"a", "b", "c"});
    // Leaves a freed place behind, so that Clear has to forget it along with the entries.
    map.Remove("b");
    map.Clear();
    EXPECT_TRUE(map.Empty());
    EXPECT_EQ(map.begin(), map.end());
    map.Set("x", 1);
    map.Set("y", 2);
    EXPECT_EQ(map.Keys(), (Keys{"x", "y"}));
}

TEST(OrderedMap, IterationSkipsFreedPlacesAndCanChangeValues) {
    auto map = Filled({"a", "b", "c", "d"});
    map.Remove("a");
    map.Remove("c");
    // The entries are taken by reference, so the additions reach the map itself.
    for (auto& entry : map)
        entry.Value += 10;
    std::vector<std::pair<std::string, int>> seen;
    const auto& constMap = map;
    for (const auto& entry : constMap)
        seen.emplace_back(entry.Key, entry.Value);
    // b and d began as 1 and 3, their positions in the list, and gained 10 each.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"b", 11}, {"d", 13}}));
}

} // namespace
