/*
 * Checks the arithmetic that turns anchors, pivots, offsets and scales into rectangles, without
 * drawing anything. Each test sets the screen size, makes a canvas with a reference resolution and
 * compares rectangles in canvas units, whose origin is the canvas centre. No frame is run between
 * a change and its check, so the layout has to follow the current values at once.
 */
#include "UITest.h"

using engine::Canvas;
using engine::Rect;
using engine::RectTransform;
using engine::SceneObject;
using engine::Screen;
using engine::Vector2;
using engine_test::UITest;

namespace {

struct LayoutCase {
    const char* Name;
    int ScreenWidth, ScreenHeight;
    // 0 scales by the width ratio, 1 by the height ratio, and values between blend the two.
    float Match;
    float ScaleFactor;
    Vector2 CanvasSize;
};

class RectLayoutTest : public UITest, public ::testing::WithParamInterface<LayoutCase> {};

// Compares with a tolerance because the scale divisions are not exact in floating point; `what`
// names the element in a failure.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

} // namespace

// A layout made for 1080 x 1920 on screens of other sizes: anchors follow the canvas edges, sizes
// stay in canvas units, and the canvas takes the screen's shape.
TEST_P(RectLayoutTest, RectanglesFollowAnchorsPivotsAndScale) {
    const LayoutCase& c = GetParam();
    Screen::SetSize(c.ScreenWidth, c.ScreenHeight);
    Canvas* canvas = MakeCanvas({1080, 1920}, c.Match);
    EXPECT_NEAR(canvas->ScaleFactor(), c.ScaleFactor, 1e-5f);
    EXPECT_NEAR(canvas->Size().x, c.CanvasSize.x, 1e-2f);
    EXPECT_NEAR(canvas->Size().y, c.CanvasSize.y, 1e-2f);
    const float w = c.CanvasSize.x, h = c.CanvasSize.y;

    SceneObject* centred = MakeElement(*canvas, {100, 50}, {200, 100});
    // Anchor and pivot are both the top right corner, so that corner sits at (w/2 - 10, h/2 - 20),
    // and the lower left one lies 300 and 100 further in.
    SceneObject* corner = MakeElement(*canvas, {-10, -20}, {300, 100}, {1, 1}, {1, 1});
    auto* stretched = MakeElement(*canvas, {}, {-40, -60})->GetComponent<RectTransform>();
    // With the anchors apart, the size is the span between them plus SizeDelta: w - 40 by h - 60,
    // which leaves 20 and 30 on each side.
    stretched->AnchorMin = {0, 0};
    stretched->AnchorMax = {1, 1};
    auto* band = MakeElement(*canvas, {}, {0, 150}, {0, 0}, {0.5f, 0})->GetComponent<RectTransform>();
    band->AnchorMax = {1, 0};
    centred->GetTransform().SetLocalScale({2, 2, 1});
    SceneObject* child =
        MakeElement(*centred->GetComponent<RectTransform>(), {10, 10}, {20, 20}, {0, 0}, {0, 0});

    ExpectRect(corner->GetComponent<RectTransform>()->CanvasRect(), {w / 2 - 310, h / 2 - 120, 300, 100},
               "corner");
    ExpectRect(stretched->CanvasRect(), {-w / 2 + 20, -h / 2 + 30, w - 40, h - 60}, "stretched");
    // GetRect measures from the element's own pivot, CanvasRect from the canvas centre.
    ExpectRect(stretched->GetRect(), {-(w - 40) / 2, -(h - 60) / 2, w - 40, h - 60}, "stretched, own space");
    ExpectRect(band->CanvasRect(), {-w / 2, -h / 2, w, 150}, "band");
    // Scaled by 2 around its pivot at (100, 50); the child's offsets and size scale with it.
    ExpectRect(centred->GetComponent<RectTransform>()->CanvasRect(), {-100, -50, 400, 200}, "scaled");
    // The parent's lower left corner is at (-100, -50). The offset of 10 doubles to 20, giving
    // (-80, -30), and the size of 20 becomes 40.
    ExpectRect(child->GetComponent<RectTransform>()->CanvasRect(), {-80, -30, 40, 40}, "child of scaled");

    // The corner element's top-right corner lies 10 x 20 canvas units in from the screen's.
    const Vector2 screenCorner =
        canvas->ScreenToCanvasPoint({static_cast<float>(c.ScreenWidth) - 10 * c.ScaleFactor,
                                     static_cast<float>(c.ScreenHeight) - 20 * c.ScaleFactor});
    // On the 540 x 960 screen at scale 0.5 the point is (535, 950); 535 / 0.5 - 540 = 530, which
    // is w/2 - 10.
    EXPECT_NEAR(screenCorner.x, w / 2 - 10, 1e-2f);
    EXPECT_NEAR(screenCorner.y, h / 2 - 20, 1e-2f);
}

// In the last case the ratios are 2 and 0.5. The blend is geometric, so halfway gives 1; a plain
// average would give 1.25.
INSTANTIATE_TEST_SUITE_P(
    Screens, RectLayoutTest,
    ::testing::Values(LayoutCase{"PhoneAtHalfTheReference", 540, 960, 0, 0.5f, {1080, 1920}},
                      LayoutCase{"WideByWidth", 2160, 1920, 0, 2, {1080, 960}},
                      LayoutCase{"WideByHeight", 2160, 1920, 1, 1, {2160, 1920}},
                      LayoutCase{"HalfwayBlend", 2160, 960, 0.5f, 1, {2160, 960}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UITest, SetSizeGivesTheRectangleThatSizeUnderAnyAnchors) {
    Screen::SetSize(540, 960);
    Canvas* canvas = MakeCanvas({1080, 1920});
    auto* point = MakeElement(*canvas, {}, {10, 10})->GetComponent<RectTransform>();
    auto* spread = MakeElement(*canvas, {}, {10, 10})->GetComponent<RectTransform>();
    spread->AnchorMin = {0.25f, 0};
    spread->AnchorMax = {0.75f, 1};
    point->SetSize({900, 900});
    spread->SetSize({900, 900});
    EXPECT_EQ(point->Size(), Vector2(900, 900));
    EXPECT_NEAR(spread->Size().x, 900, 1e-3f);
    EXPECT_NEAR(spread->Size().y, 900, 1e-3f);
    // The anchors span half of 1080, so 540 is already there and SizeDelta supplies the missing
    // 360.
    EXPECT_NEAR(spread->SizeDelta.x, 900 - 540, 1e-3f);
    // A screen of another shape keeps the anchored size of the point-anchored one only.
    Screen::SetSize(1080, 1080);
    EXPECT_EQ(point->Size(), Vector2(900, 900));
    // SetSize left SizeDelta.y at 900 - 1920 = -1020, and the canvas is now 1080 high, so 60
    // remain.
    EXPECT_NEAR(spread->Size().y, 900 - 1920 + 1080, 1e-3f);
}
