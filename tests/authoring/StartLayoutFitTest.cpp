#include "authoring/StartLayoutFit.h"

#include <gtest/gtest.h>

namespace {

using Fragment = StartLayoutFit::Fragment;

// The 5 x 5 board cut into its five columns, column x stored at the place that puts it at
// `columnX(x)` beside the others (creation units), all at the height y.
std::vector<Fragment> Columns(float (*columnX)(int), float y = -8) {
    std::vector<Fragment> columns;
    for (int x = 0; x < 5; ++x) {
        Fragment column;
        for (int row = 0; row < 5; ++row)
            column.Cells.push_back(x * 100 + row);
        column.Position = {columnX(x) - static_cast<float>(x - 2), y};
        columns.push_back(column);
    }
    return columns;
}

TEST(StartLayoutFitTest, AHeapFitsOnlyBelowTheBoardInsideTheScreenAndApart) {
    struct Case {
        const char* name;
        std::vector<Fragment> fragments;
        const char* problem;
    };
    auto side = [](int x) { return static_cast<float>(x - 2); };
    auto wide = [](int x) { return 1.6f * static_cast<float>(x - 2); };
    // One more cell two rows above the first column: seven cells high, more than the room below
    // the board.
    auto tall = Columns(side);
    tall.push_back({{0}, {0, -2}});
    auto overlapping = Columns(side);
    overlapping[1].Position = overlapping[0].Position + engine::Vector2{-1.5f, 0};
    const Case cases[] = {
        {"side by side", Columns(side), ""},
        {"spread wider than a 9:21 screen", Columns(wide), "past the side of a 9:21 screen"},
        {"seven cells high", tall, "into the board"},
        {"two columns on top of each other", overlapping, "overlaps fragment 2"},
    };
    StartLayoutFit fit;
    for (const Case& c : cases) {
        const std::string problem = fit.Problem(c.fragments);
        if (*c.problem == 0)
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
}

// The tiles' vertical middle goes to 23 % of the screen's height, and a screen wider than 0.55625
// spreads the pivots 15 % further sideways, not the tiles around them.
TEST(StartLayoutFitTest, TheLayoutIsTheGamesOnEachAspect) {
    StartLayoutFit fit;
    auto columns = Columns([](int x) { return static_cast<float>(x - 2); });
    for (float aspect : {9.0f / 21, 9.0f / 16}) {
        const float factor = aspect > 0.55625f ? 1.15f : 1.0f;
        EXPECT_EQ(StartLayoutFit::AspectFactor(aspect), factor);
        auto layout = fit.Layout(columns, aspect);
        ASSERT_EQ(layout.size(), 5u);
        const float middle = (layout[0].front().Min.y + layout[0].back().Max.y) / 2;
        EXPECT_NEAR(middle, -1.4f - 6 + 0.23f * 12, 1e-4f);
        for (int x = 0; x < 5; ++x) {
            const float pivot = 0.7f * static_cast<float>(x - 2);
            EXPECT_NEAR(layout[x][0].Min.x, pivot * factor - 0.35f, 1e-4f) << x;
            EXPECT_NEAR(layout[x][0].Max.x - layout[x][0].Min.x, 0.7f, 1e-4f);
        }
    }
    EXPECT_EQ(StartLayoutFit::AspectFactor(0.55625f), 1.0f);
}

} // namespace
