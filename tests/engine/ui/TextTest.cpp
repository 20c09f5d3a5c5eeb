#include "UITest.h"

#include "engine/AssetFiles.h"
#include "engine/LogCapture.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

using engine::Canvas;
using engine::CanvasRenderer;
using engine::Color;
using engine::FontAtlas;
using engine::Text;
using engine::TextAnchor;
using engine_test::UITest;

namespace {

// The smallest box around the pixels that are not black, in a frame read back.
struct Ink {
    int Count = 0;
    int MinX = 1 << 20, MinY = 1 << 20, MaxX = -1, MaxY = -1;
    int Width() const { return Count ? MaxX - MinX + 1 : 0; }
    int Height() const { return Count ? MaxY - MinY + 1 : 0; }
};

Ink InkOf(const engine::Texture2D& frame) {
    Ink ink;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            if (frame.GetPixel(x, y).r > 0.25f) {
                ++ink.Count;
                ink.MinX = std::min(ink.MinX, x);
                ink.MaxX = std::max(ink.MaxX, x);
                ink.MinY = std::min(ink.MinY, y);
                ink.MaxY = std::max(ink.MaxY, y);
            }
    return ink;
}

class TextTest : public UITest {
protected:
    // A label over the whole 64 x 64 screen, white on black, top left.
    Text* MakeLabel(const std::string& content, int size = 16) {
        Canvas* canvas = MakeCanvas();
        auto* rect = MakeElement(*canvas, {}, {})->GetComponent<engine::RectTransform>();
        rect->FillParent();
        auto* label = rect->GetSceneObject().AddComponent<Text>();
        label->SetFont(PackagedFont());
        label->SetFontSize(size);
        label->SetText(content);
        return label;
    }

    Ink Draw() {
        device->Clear(true, true, Color::Black());
        CanvasRenderer::DrawOverlays(*device);
        return InkOf(*Frame());
    }
};

} // namespace

TEST_F(TextTest, GlyphsColourThePixelsWhereTheTextStands) {
    Text* label = MakeLabel("Hi");
    const Ink top = Draw();
    ASSERT_GT(top.Count, 20);
    // Upper left: ink starts near the left edge, in the upper part of the screen.
    EXPECT_LT(top.MinX, 6);
    EXPECT_GT(top.MinY, 40);
    label->SetAlignment(TextAnchor::LowerRight);
    const Ink corner = Draw();
    EXPECT_GT(corner.MaxX, 58);
    EXPECT_LT(corner.MaxY, 24);
    EXPECT_EQ(corner.Width(), top.Width());
    EXPECT_EQ(corner.Count, top.Count) << "the same glyphs on whole pixels, moved";
    label->SetColor(Color(1, 0, 0, 0));
    EXPECT_EQ(Draw().Count, 0);
}

TEST_F(TextTest, ALineBreakStartsANewLineBelow) {
    Text* label = MakeLabel("AB");
    const Ink oneLine = Draw();
    EXPECT_EQ(label->LineCount(), 1);
    label->SetText("A\nB");
    const Ink twoLines = Draw();
    EXPECT_EQ(label->LineCount(), 2);
    EXPECT_LT(twoLines.Width(), oneLine.Width() * 3 / 4);
    EXPECT_GT(twoLines.Height(), oneLine.Height() * 3 / 2);
    EXPECT_NEAR(twoLines.MaxY, oneLine.MaxY, 1) << "the first line stays where it was";
}

TEST_F(TextTest, Utf8IsReadAsCharacters) {
    Text* label = MakeLabel("e");
    const Ink plain = Draw();
    label->SetText("\xC3\xA9"); // é
    const Ink accented = Draw();
    EXPECT_GT(accented.MaxY, plain.MaxY) << "the accent stands above the e";
    EXPECT_NEAR(accented.Width(), plain.Width(), 1) << "one glyph, not one per byte";
}

TEST_F(TextTest, WrapsAtSpacesToFitTheWidth) {
    Text* label = MakeLabel("aa bb cc", 12);
    label->GetComponent<engine::RectTransform>()->SizeDelta = {-40, 0}; // 24 wide
    Draw();
    EXPECT_EQ(label->LineCount(), 3);
    label->SetHorizontalOverflow(engine::TextOverflow::Overflow);
    Draw();
    EXPECT_EQ(label->LineCount(), 1);
}

TEST_F(TextTest, ASecondFrameReusesTheLayoutAndTheAtlas) {
    Text* label = MakeLabel("Level 7\nFPS: 60");
    engine::SceneRenderer::AddRenderHook();
    FontAtlas& atlas = FontAtlas::Shared();
    device->Clear(true, true, Color::Black());
    Frames(1);
    const auto first = Frame();
    const int rasterized = atlas.RasterizedCount(), uploads = atlas.UploadCount(),
              layouts = label->LayoutCount();
    device->Clear(true, true, Color::Black());
    Frames(1);
    EXPECT_EQ(atlas.RasterizedCount(), rasterized);
    EXPECT_EQ(atlas.UploadCount(), uploads);
    EXPECT_EQ(label->LayoutCount(), layouts);
    EXPECT_EQ(Frame()->Pixels(), first->Pixels());
    // New text lays out again, from glyphs rasterised before.
    label->SetText("Level 60");
    Frames(1);
    EXPECT_EQ(label->LayoutCount(), layouts + 1);
    EXPECT_EQ(atlas.RasterizedCount(), rasterized);
}

TEST_F(TextTest, LabelsWithoutAFontUseThePackagedOne) {
    const auto root = engine::AssetFiles::Root();
    engine::AssetFiles::SetRoot(std::string(FRAGMORA_SOURCE_DIR) + "/assets");
    Text* label = MakeLabel("Hi");
    label->SetFont(nullptr);
    EXPECT_GT(Draw().Count, 20);
    engine::AssetFiles::SetRoot(root);
}

namespace {

// Every character from first to last, as UTF-8.
std::string Characters(char32_t first, char32_t last) {
    std::string text;
    for (char32_t c = first; c <= last; ++c)
        engine::Utf8::Append(text, c);
    return text;
}

} // namespace

TEST_F(TextTest, AFullAtlasStartsAgainWithoutLeavingStaleGlyphs) {
    engine::LogCapture log;
    FontAtlas& atlas = FontAtlas::Shared();
    atlas.Clear();
    const int generationBefore = atlas.Generation();
    // Glyphs this large fill the atlas at about a hundred: the filler's 89 fit, and the second label
    // runs out of room after the first one has laid out.
    Text* filler = MakeLabel(Characters(0x410, 0x44F) + Characters(0x3B1, 0x3C9), 130);
    Draw();
    filler->GetSceneObject().SetActive(false);
    ASSERT_EQ(atlas.Generation(), generationBefore);
    Text* first = MakeLabel(Characters('A', 'F'), 130);
    Text* second = MakeLabel(Characters('a', 'z') + Characters('0', '9'), 130);
    first->SetAlignment(TextAnchor::LowerLeft);
    second->SetAlignment(TextAnchor::UpperRight);
    const int generation = atlas.Generation();
    device->Clear(true, true, Color::Black());
    CanvasRenderer::DrawOverlays(*device);
    const auto emptied = Frame();
    ASSERT_NE(atlas.Generation(), generation) << "the atlas was meant to fill up";
    EXPECT_GE(log.Count(engine::LogLevel::Warning, "atlas is full"), 1);
    // Drawn again from the atlas as it now stands: the same pixels.
    device->Clear(true, true, Color::Black());
    CanvasRenderer::DrawOverlays(*device);
    EXPECT_EQ(Frame()->Pixels(), emptied->Pixels());
    EXPECT_GT(InkOf(*emptied).Count, 100);
}

TEST_F(TextTest, ShrinkToFitMakesALongTextFitItsBox) {
    for (bool shrink : {false, true}) {
        ResetEngine();
        Text* label = MakeLabel("Gib deinen Namen ein, um mit dem Testen zu beginnen", 16);
        label->SetShrinkToFit(shrink);
        EXPECT_GT(Draw().Count, 0);
        const engine::Rect bounds = label->LaidOutCanvasBounds();
        const engine::Rect box = label->GetComponent<engine::RectTransform>()->CanvasRect();
        // A glyph's bearing may stand a pixel out at the side.
        const float slack = 1.5f;
        const bool inside = bounds.y >= box.y - slack &&
                            bounds.y + bounds.height <= box.y + box.height + slack &&
                            bounds.x >= box.x - slack && bounds.x + bounds.width <= box.x + box.width + slack;
        // At 16 pixels the words wrap into more lines than 64 pixels hold; shrunk, they fit.
        EXPECT_EQ(inside, shrink) << bounds.x << " " << bounds.y << " " << bounds.width << " "
                                  << bounds.height;
    }
}

TEST_F(TextTest, ShrinkToFitKeepsAWordWholeRatherThanCuttingIt) {
    for (bool shrink : {false, true}) {
        ResetEngine();
        Text* label = MakeLabel("Rückgängig", 16);
        label->SetShrinkToFit(shrink);
        EXPECT_GT(Draw().Count, 0);
        // Too wide for the box at 16 pixels: wrapped it is cut in two, shrunk it stays one word.
        EXPECT_EQ(label->LineCount(), shrink ? 1 : 2) << "shrink " << shrink;
    }
}
