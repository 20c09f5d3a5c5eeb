#include "authoring/StartLayoutFit.h"
#include "app/MainSceneSettings.h"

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

// The shipped scene puts the fragments' middle midway between the board and the screen's bottom,
// so a heap as high as that room fits; placed higher, a heap of six cells reached into the board.
TEST(StartLayoutFitTest, TheShippedSceneCentresTheHeapInTheRoomBelowTheBoard) {
    const MainSceneSettings scene = MainSceneSettings::Load(std::filesystem::path(FRAGMORA_SOURCE_DIR) /
                                                            "assets/settings/main_scene.json");
    StartLayoutFit fit;
    fit.Values.BoardSizeX = scene.BoardSizeX;
    fit.Values.BoardSizeY = scene.BoardSizeY;
    fit.Values.CameraHalfHeight = scene.CameraOrthographicSize;
    fit.Values.CameraCentre = {scene.CameraPosition.x, scene.CameraPosition.y};
    fit.Values.CenterFragmentTilesY = scene.CenterFragmentTilesY;
    // One more cell right on top of the first column: six cells high.
    auto six = Columns([](int x) { return static_cast<float>(x - 2); });
    six.push_back({{0}, {0, -3}});
    EXPECT_EQ(fit.Problem(six), "");
    const auto layout = fit.Layout(six, 9.0f / 21);
    const float middle = (layout[0].front().Min.y + layout[5].front().Max.y) / 2;
    const float boardBottom = -0.5f * static_cast<float>(scene.BoardSizeY);
    const float screenBottom = scene.CameraPosition.y - scene.CameraOrthographicSize;
    EXPECT_NEAR(middle, (boardBottom + screenBottom) / 2, 0.01f);
}

} // namespace
