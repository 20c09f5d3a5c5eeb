#include "playground/PlayTest.h"

#include "core/AccessibilityOptions.h"
#include "core/FragmentController.h"
#include "core/PresentationSettings.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "engine/platform/MotionPreference.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "playground/FragmentLift.h"
#include "playground/FragmentShake.h"
#include "playground/HintGlow.h"
#include "playground/PlaygroundController.h"
#include "playground/SelectionOutline.h"
#include "presentation/BackgroundController.h"
#include "support/FourFragmentLevel.h"

#include <set>

using engine::Vector3;

namespace {

const char* kFiveColumns = "5\n0|1|2|3|4\n100|101|102|103|104\n200|201|202|203|204\n300|301|302|303|304\n"
                           "400|401|402|403|404\n-4|-8\n-2|-8\n0|-8\n2|-8\n4|-8\n";

engine::Material* TileMaterial(PuzzleTile* tile) {
    auto* renderer = tile->GetSceneObject().GetComponent<engine::MeshRenderer>();
    return renderer ? renderer->SharedMaterial().get() : nullptr;
}

float TileBrightness(PuzzleTile* tile) {
    return TileMaterial(tile)->GetColor().r;
}

// What a fragment does over the frames of a motion: how far it moved, how dark it grew.
struct Trace {
    float MovedX = 0, MovedY = 0;
    float Darkest = 1;
};

class AccessibilityPlayTest : public PlayTest {
protected:
    // Tiles drawn white in play, as the shipped settings draw them, so that a fade shows.
    void SetUp() override {
        PlayTest::SetUp();
        auto presentation = std::make_shared<PresentationSettings>(*m_GameAssets.Presentation);
        presentation->InFragmentColor = engine::Color::White();
        m_GameAssets.Presentation = presentation;
    }
    Trace Watch(FragmentController* fragment, PuzzleTile* tile, int frames) {
        const Vector3 rest = fragment->GetTransform().Position();
        Trace trace;
        for (int frame = 0; frame < frames; ++frame) {
            Frames(1);
            const Vector3 at = fragment->GetTransform().Position();
            trace.MovedX = std::max(trace.MovedX, std::fabs(at.x - rest.x));
            trace.MovedY = std::max(trace.MovedY, std::fabs(at.y - rest.y));
            trace.Darkest = std::min(trace.Darkest, TileBrightness(tile));
        }
        return trace;
    }
    void Tap(Vector3 world) {
        Down(world);
        Up(world);
    }
};

struct MotionCase {
    const char* Name;
    bool Reduced;
};

class ReducedMotionTest : public AccessibilityPlayTest, public testing::WithParamInterface<MotionCase> {
protected:
    void SetUp() override {
        AccessibilityPlayTest::SetUp();
        if (GetParam().Reduced)
            AccessibilityOptions::SetReducedMotion(true);
    }
};

} // namespace

// A hint's lift and a full wrong board's shake move the fragment; with less motion each fades the
// fragment darker and back instead, and it never leaves its place; the background stands still.
TEST_P(ReducedMotionTest, LiftsAndShakesBecomeFades) {
    const bool reduced = GetParam().Reduced;
    StartLevel(kFiveColumns);
    const BackgroundController* background = BackgroundController::ActiveInstance();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->DriftSpeed() == 0, reduced) << "the background drifts, or stands";
    Playground().ShowHint();
    const Trace lift = Watch(FragmentOf(0), Tile(0), 60);
    EXPECT_FALSE(FragmentOf(0)->GetComponent<FragmentLift>()->IsLifting());
    EXPECT_EQ(lift.MovedY > 0.1f, !reduced) << lift.MovedY;
    EXPECT_EQ(lift.Darkest < 0.7f, reduced) << lift.Darkest;
    EXPECT_FLOAT_EQ(TileBrightness(Tile(0)), 1) << "back as it was";

    for (int column : {2, 3, 4})
        DragTileTo(column * 100, CellCentre(column, 0));
    DragTileTo(0, CellCentre(1, 0));
    DragTileTo(100, CellCentre(0, 0));
    ASSERT_TRUE(FragmentOf(0)->GetComponent<FragmentShake>()->IsShaking());
    const Trace shake = Watch(FragmentOf(0), Tile(0), 60);
    EXPECT_EQ(shake.MovedX > 0.01f, !reduced) << shake.MovedX;
    EXPECT_EQ(shake.Darkest < 0.7f, reduced) << shake.Darkest;
    EXPECT_FLOAT_EQ(TileBrightness(Tile(0)), 1);
    EXPECT_EQ(Tile(0)->CurrentBoardHash(), 100);
}

// The end animation zooms the board out over several frames; with less motion the picture takes
// its final size at once as it replaces the fragments.
TEST_P(ReducedMotionTest, TheEndAnimationJumpsToItsLastPicture) {
    StartLevel(kFourFragments);
    for (int hash : {0, 400, 200, 2})
        DragTileTo(hash, CellCentre(hash / 100, hash % 100));
    ASSERT_TRUE(Playground().LevelIsComplete());
    std::set<float> scales;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        scales.insert(Playground().GetTransform().LocalScale().x);
    }
    if (GetParam().Reduced)
        EXPECT_EQ(scales.size(), 2u) << "the start and the end";
    else
        EXPECT_GT(scales.size(), 5u);
    EXPECT_TRUE(Playground().FinalImage->GetSceneObject().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Motion, ReducedMotionTest,
                         testing::Values(MotionCase{"AsDesigned", false}, MotionCase{"Reduced", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The system's setting counts until the player chooses.
TEST_F(AccessibilityPlayTest, TheSystemsReducedMotionCountsUntilThePlayerChooses) {
    engine::MotionPreference::Simulate(true);
    StartLevel(kFiveColumns);
    bool logged = false;
    for (const auto& line : m_Log.Lines())
        logged |= line.Text == "Reduced motion: the animations are fades, as the system asks";
    EXPECT_TRUE(logged);
    Playground().ShowHint();
    EXPECT_LT(Watch(FragmentOf(0), Tile(0), 60).MovedY, 1e-6f);
    AccessibilityOptions::SetReducedMotion(false);
    Playground().ShowHint();
    EXPECT_GT(Watch(FragmentOf(0), Tile(0), 60).MovedY, 0.1f);
}

// With the colour-blind-safe palette a fragment picked up by a tap wears an orange band around it,
// gone when it is put down; with the standard one its outline stays as it is.
TEST_F(AccessibilityPlayTest, TheSafePaletteOutlinesTheTappedFragment) {
    StartLevel(kFourFragments);
    const engine::Vector4 own = TileMaterial(Tile(200))->GetVector("_OutlineColor");
    Tap(Tile(200)->GetTransform().Position());
    ASSERT_EQ(Playground().TapSelectedFragment(), FragmentOf(200));
    EXPECT_EQ(TileMaterial(Tile(200))->GetVector("_OutlineColor").x, own.x);
    Tap(Tile(200)->GetTransform().Position());
    ASSERT_EQ(Playground().TapSelectedFragment(), nullptr);

    AccessibilityOptions::SetColourBlindPalette(true);
    const float ownWidth = TileMaterial(Tile(200))->GetVector("_OutlineWidth").x;
    Tap(Tile(200)->GetTransform().Position());
    ASSERT_EQ(Playground().TapSelectedFragment(), FragmentOf(200));
    const AccessibilityOptions::Palette& safe = AccessibilityOptions::ColourBlindSafePalette();
    const engine::Vector4 band = TileMaterial(Tile(200))->GetVector("_OutlineColor");
    EXPECT_FLOAT_EQ(band.x, safe.SelectionOutline.r);
    EXPECT_FLOAT_EQ(band.y, safe.SelectionOutline.g);
    EXPECT_FLOAT_EQ(TileMaterial(Tile(200))->GetVector("_OutlineWidth").x, safe.SelectionOutlineWidth);
    Tap(CellCentre(2, 0));
    EXPECT_EQ(Tile(200)->CurrentBoardHash(), 200);
    EXPECT_FLOAT_EQ(TileMaterial(Tile(200))->GetVector("_OutlineColor").x, own.x);
    EXPECT_FLOAT_EQ(TileMaterial(Tile(200))->GetVector("_OutlineWidth").x, ownWidth);
    EXPECT_FALSE(FragmentOf(200)->GetComponent<SelectionOutline>()->IsShown());
}
