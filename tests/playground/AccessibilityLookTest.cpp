#include "playground/PlayTest.h"

#include "engine/render/GraphicsTest.h"

#include "core/AccessibilityOptions.h"
#include "engine/Camera.h"
#include "engine/render/PngWriter.h"
#include "playground/PlaygroundController.h"
#include "support/FourFragmentLevel.h"

#include <cstdlib>

using engine::Color;
using engine::Vector3;

namespace {

constexpr int kWidth = 540, kHeight = 960;

// The main scene drawn by its camera, with the hint glowing over the cells of the fragment at the
// lower left.
class AccessibilityLookTest : public PlayTest {
protected:
    void SetUp() override {
        engine_test::SharedGraphicsContext();
        PlayTest::SetUp();
        engine_test::SharedGraphicsContext().SetSize(kWidth, kHeight);
        engine::Screen::SetSize(kWidth, kHeight);
    }
    // The colour of the middle of board cell (x, y).
    Color CellPixel(int x, int y) {
        engine::Camera& camera = *Playground().MainCamera;
        camera.Render();
        auto frame = engine_test::SharedGraphicsContext().Device().ReadPixels(0, 0, kWidth, kHeight);
        if (const char* dump = std::getenv("FRAGMORA_DUMP_FRAME"))
            engine::PngWriter::Write(dump, *frame);
        const Vector3 at = camera.WorldToScreenPoint(CellCentre(x, y));
        return frame->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // What the glow adds to an empty cell, a third of a second into it.
    Color Glow() {
        Playground().ShowHint();
        Frames(20);
        const Color lit = CellPixel(1, 1);
        return {lit.r - m_Dark.r, lit.g - m_Dark.g, lit.b - m_Dark.b, 1};
    }
    Color m_Dark;
};

} // namespace

// The standard glow is gold, warmest in red; the safe palette's is sky blue, strongest in blue, so
// that the glow reads without telling red from green.
TEST_F(AccessibilityLookTest, TheSafePaletteGlowsBlueWhereTheStandardOneGlowsGold) {
    StartLevel(kFourFragments);
    m_Dark = CellPixel(1, 1);
    const Color standard = Glow();
    EXPECT_GT(standard.r, 0.1f);
    EXPECT_GT(standard.r, standard.b + 0.05f) << testing::PrintToString(standard);

    AccessibilityOptions::SetColourBlindPalette(true);
    const Color safe = Glow();
    EXPECT_GT(safe.b, 0.1f);
    EXPECT_GT(safe.b, safe.r + 0.05f) << testing::PrintToString(safe);
    EXPECT_GT(safe.g, safe.r) << "sky blue, not violet";
}
