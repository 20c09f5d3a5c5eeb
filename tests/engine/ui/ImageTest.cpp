/*
 * Draws images through canvases onto the 64 x 64 test target and checks blending, drawing order
 * and batching. Tests build their elements with the UITest helpers and draw in one of two ways:
 * through a whole frame with the render hook added, or by calling CanvasRenderer::DrawOverlays
 * directly. Where colours matter, the target is cleared to blue first, so that an untouched pixel
 * can be told from a drawn one.
 */
#include "UITest.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::Canvas;
using engine::CanvasRenderer;
using engine::Color;
using engine::Image;
using engine::Texture2D;
using engine_test::UITest;

namespace {

const Color kBlue(0, 0, 1, 1);

struct ImageCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* Name;
    Color Tint;
    bool WithSprite;
    Color LowerLeft;  // at pixel (20, 20)
    Color UpperRight; // at pixel (44, 44)
};

class ImagePixelsTest : public UITest, public ::testing::WithParamInterface<ImageCase> {};

} // namespace

// A 32 x 32 image in the middle of a 64 x 64 screen that was blue.
TEST_P(ImagePixelsTest, ColourAndAlphaBlendOverWhatLiesBeneath) {
    const ImageCase& c = GetParam();
    Canvas* canvas = MakeCanvas();
    auto* image = MakeElement(*canvas, {}, {32, 32})->AddComponent<Image>();
    image->SetColor(c.Tint);
    if (c.WithSprite)
        image->Sprite = engine_test::FourColourTexture();
    // Frames runs the whole application tick, and the hook is what makes that tick draw; the tests
    // below call DrawOverlays themselves instead.
    engine::SceneRenderer::AddRenderHook();
    device->Clear(true, true, kBlue);
    Frames(1);
    auto frame = Frame();
    EXPECT_TRUE(ColorNear(frame->GetPixel(20, 20), c.LowerLeft, 2.5f / 255));
    EXPECT_TRUE(ColorNear(frame->GetPixel(44, 44), c.UpperRight, 2.5f / 255));
    // The image covers pixels 16 to 47 on both axes, so 15 and 48 are the first ones outside on
    // each side.
    for (auto [x, y] : {std::pair{15, 32}, {48, 32}, {32, 15}, {32, 48}})
        EXPECT_TRUE(ColorNear(frame->GetPixel(x, y), kBlue, 1.5f / 255)) << "outside at " << x << ", " << y;
    EXPECT_TRUE(ColorNear(frame->GetPixel(16, 16), c.LowerLeft, 2.5f / 255)) << "first pixel inside";
}

// Half transparent red over blue gives 0.5 * (1, 0, 0) + 0.5 * (0, 0, 1) = (0.5, 0, 0.5). In the
// last case the tint first multiplies the sprite: red and yellow both become (1, 0, 0) because the
// tint has no green, so both corners end up the same.
INSTANTIATE_TEST_SUITE_P(Images, ImagePixelsTest,
                         ::testing::Values(ImageCase{"OpaqueColour", Color(1, 0, 0, 1), false,
                                                     Color(1, 0, 0, 1), Color(1, 0, 0, 1)},
                                           ImageCase{"HalfTransparentColour", Color(1, 0, 0, 0.5f), false,
                                                     Color(0.5f, 0, 0.5f, 1), Color(0.5f, 0, 0.5f, 1)},
                                           ImageCase{"Invisible", Color(1, 0, 0, 0), false, kBlue, kBlue},
                                           ImageCase{"Sprite", Color::White(), true, Color(1, 0, 0, 1),
                                                     Color(1, 1, 0, 1)},
                                           ImageCase{"SpriteTintedAndFaded", Color(1, 0, 1, 0.5f), true,
                                                     Color(0.5f, 0, 0.5f, 1), Color(0.5f, 0, 0.5f, 1)}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UITest, ChildrenDrawOverParentsAndHigherSortingOrderOverLower) {
    Canvas* top = MakeCanvas();
    top->SortingOrder = 1;
    // Covers the left half, x from 0 to 31; the child below covers the right half, so each pixel
    // tested has its own pair of rivals.
    MakeElement(*top, {-16, 0}, {32, 64})->AddComponent<Image>()->SetColor(Color(1, 0, 0));
    Canvas* bottom = MakeCanvas(); // later, but lower in order
    auto* parent = MakeElement(*bottom, {}, {64, 64});
    parent->AddComponent<Image>()->SetColor(Color(0, 1, 0));
    auto* child = MakeElement(*parent->GetComponent<engine::RectTransform>(), {16, 0}, {32, 64});
    child->AddComponent<Image>()->SetColor(Color(1, 1, 1));
    device->Clear(true, true, kBlue);
    CanvasRenderer::DrawOverlays(*device);
    EXPECT_TRUE(ColorNear(PixelAt(10, 32), Color(1, 0, 0, 1))); // the higher canvas
    EXPECT_TRUE(ColorNear(PixelAt(50, 32), Color(1, 1, 1, 1))); // the child over its parent
    // With the child hidden, the green parent must show at the same pixel, which proves that it
    // was beneath.
    child->SetActive(false);
    device->Clear(true, true, kBlue);
    CanvasRenderer::DrawOverlays(*device);
    EXPECT_TRUE(ColorNear(PixelAt(50, 32), Color(0, 1, 0, 1)));
}

TEST_F(UITest, PlainImagesAndTextShareOneDrawCall) {
    Canvas* canvas = MakeCanvas();
    for (int i = 0; i < 3; ++i)
        MakeElement(*canvas, {-20.0f + 20 * i, 0}, {10, 10})->AddComponent<Image>();
    auto* label = MakeElement(*canvas, {}, {64, 20})->AddComponent<engine::Text>();
    label->SetFont(PackagedFont());
    label->SetText("FPS: 60");
    CanvasRenderer::DrawOverlays(*device);
    EXPECT_EQ(CanvasRenderer::LastDrawCalls(), 1);
    // A sprite between them breaks the run: plain, sprite, the rest.
    MakeElement(*canvas, {}, {10, 10})->AddComponent<Image>()->Sprite = engine_test::FourColourTexture();
    // Lies on the sprite at the same place, so it cannot join the first run without changing which
    // one is on top.
    MakeElement(*canvas, {}, {10, 10})->AddComponent<Image>();
    CanvasRenderer::DrawOverlays(*device);
    EXPECT_EQ(CanvasRenderer::LastDrawCalls(), 3);
}
