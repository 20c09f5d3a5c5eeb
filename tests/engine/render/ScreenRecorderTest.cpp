/*
 * Checks that drawing only the changed parts of a frame gives the same picture as drawing all of
 * it. The first part feeds rectangles to a damage region and compares what it keeps. The second
 * builds one scene of meshes and canvases, lets each case change it before every frame, and runs
 * it with the drawing shortcuts on and then off to compare the images frame by frame. The same
 * cases then test when a frame is reported as having only drifted. The shortcut setting is global,
 * so a run that turns it off must turn it on again.
 */
#include "engine/ui/UITest.h"

#include "engine/Camera.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/DrawShortcuts.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenRecorder.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <functional>
#include <string>

using engine::Color;
using engine::DamageRegion;
using engine::PixelRect;

namespace {

// Overlapping rectangles merge, the cheapest pair merges beyond the limit, and a region that
// covers most of the target becomes the whole of it.
struct RegionCase {
    const char* Name;
    // Each rectangle is left, bottom, right, top in pixels, not a position with a size: clipping
    // {-5, 90, 5, 120} to the target gives {0, 90, 5, 100}.
    std::vector<PixelRect> Added;
    // Compared index by index, so the order in which the region keeps its rectangles counts too.
    std::vector<PixelRect> Expected;
    bool Whole;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const RegionCase& c, std::ostream* out) {
    *out << c.Name;
}

class DamageRegionCases : public testing::TestWithParam<RegionCase> {};

TEST_P(DamageRegionCases, KeepsFewRectanglesThatCoverEverythingAdded) {
    DamageRegion region({0, 0, 100, 100});
    for (const PixelRect& rect : GetParam().Added)
        region.Add(rect);
    EXPECT_EQ(region.IsWhole(), GetParam().Whole);
    const std::vector<PixelRect> rects = region.Rects();
    // Has to stop the test on a mismatch, as the loop below indexes Expected by the size of rects.
    ASSERT_EQ(rects.size(), GetParam().Expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i)
        EXPECT_EQ(rects[i], GetParam().Expected[i]) << "rectangle " << i;
}

// In the limit case six rectangles are left of seven; joining the last two adds only the 2 x 2 gap
// between them. In the clipping case the second rectangle lies wholly outside and leaves nothing.
// In the last case 5000 + 1500 of 10000 pixels are covered, which is enough to count as the whole
// target.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamageRegionCases,
    testing::Values(
        RegionCase{
            "ApartStayApart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, {{0, 0, 10, 10}, {50, 50, 60, 60}}, false},
        // The union of the first two reaches the third.
        RegionCase{"MergesUntilNoneOverlap",
                   {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 5, 25, 8}},
                   {{0, 0, 30, 10}},
                   false},
        RegionCase{"ClippedToTheTarget", {{-5, 90, 5, 120}, {200, 200, 300, 300}}, {{0, 90, 5, 100}}, false},
        // Seven apart: the two closest (the last two) merge.
        RegionCase{
            "CheapestPairBeyondTheLimit",
            {{0, 0, 2, 2},
             {20, 0, 22, 2},
             {40, 0, 42, 2},
             {60, 0, 62, 2},
             {0, 40, 2, 42},
             {40, 40, 42, 42},
             {44, 40, 46, 42}},
            {{0, 0, 2, 2}, {20, 0, 22, 2}, {40, 0, 42, 2}, {60, 0, 62, 2}, {0, 40, 2, 42}, {40, 40, 46, 42}},
            false},
        RegionCase{"MostOfTheTargetIsAll", {{0, 0, 100, 50}, {0, 50, 30, 100}}, {{0, 0, 100, 100}}, true}),
    [](const testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.Name); });

// A camera over the whole 64 x 64 screen with a green quad on its left half and a row of four
// translucent red quads of one material across the top, which are drawn in one call; behind them a
// camera canvas with a picture on the right half and a small grey element; over everything an
// overlay element.
struct Scene {
    // The pointers belong to one build of the scene; each run resets the engine and builds a new
    // one.
    engine::SceneObject* Quad = nullptr;
    std::vector<engine::SceneObject*> Row;
    // Kept so that a case can recolour the quad through its material without touching the object.
    std::shared_ptr<engine::Material> QuadMaterial;
    std::shared_ptr<engine::Texture2D> Picture;
    engine::RectTransform* PictureRect = nullptr;
    // The small grey element. It starts inactive, and one case switches it on.
    engine::SceneObject* Hidden = nullptr;
};

// Something that happens before a frame, given the frame's number.
using Change = std::function<void(Scene&, engine::GraphicsDevice&, int frame)>;

struct RecorderCase {
    const char* Name;
    // Called before each frame, the first included, with numbers from 0 to 5. A change made at 0
    // is therefore already in the first image.
    Change Before;
    // Whether some frame of the run is drawn only in part.
    bool SomePartial;
};

void PrintTo(const RecorderCase& c, std::ostream* out) {
    *out << c.Name;
}

class ScreenRecorderCases : public engine_test::UITest, public testing::WithParamInterface<RecorderCase> {
protected:
    // Long enough for a change at frame 3 to have quiet frames on both sides: 1 and 2 before it, 4
    // and 5 after it. The expected counts below are worked out from this number.
    static constexpr int kFrames = 6;

    Scene Build() {
        Scene scene;
        engine::SceneRenderer::AddRenderHook();
        engine::SceneObject* eye = engine::SceneObject::Create("Camera");
        eye->GetTransform().SetPosition({0, 0, -10});
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->OrthographicSize = 1;
        camera->BackgroundColor = Color(0.1f, 0.1f, 0.3f, 1);
        scene.Quad = engine::SceneObject::Create("Quad");
        // Centre −0.5 and size 1 x 2 cover world x −1 … 0 and the full height, the left half of
        // the view.
        scene.Quad->GetTransform().SetPosition({-0.5f, 0, 0});
        scene.Quad->GetTransform().SetLocalScale({1, 2, 1});
        scene.Quad->AddComponent<engine::MeshFilter>()->SharedMesh = engine::Mesh::CreateQuad();
        scene.QuadMaterial = std::make_shared<engine::Material>("Unlit/Color", "Green");
        scene.QuadMaterial->SetColor(Color(0, 1, 0));
        scene.Quad->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(scene.QuadMaterial);
        auto rowMaterial = std::make_shared<engine::Material>("Unlit/Color", "Row");
        rowMaterial->SetColor(Color(1, 0, 0, 0.6f));
        rowMaterial->Blend = engine::BlendMode::AlphaBlend;
        rowMaterial->RenderQueue = engine::Material::kTransparentQueue;
        // One mesh and one material serve all four cells, which lets them be joined into a single
        // call.
        const auto rowMesh = engine::Mesh::CreateQuad();
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject* cell = engine::SceneObject::Create("Row");
            // The centres are −0.75, −0.25, 0.25 and 0.75, and with a width of 0.45 a gap of 0.05
            // stays between neighbours. No cell covers another until a case moves one.
            cell->GetTransform().SetPosition({-0.75f + 0.5f * static_cast<float>(i), 0.7f, 0});
            cell->GetTransform().SetLocalScale({0.45f, 0.3f, 1});
            cell->AddComponent<engine::MeshFilter>()->SharedMesh = rowMesh;
            cell->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(rowMaterial);
            scene.Row.push_back(cell);
        }

        engine::Canvas* behind = MakeCanvas();
        behind->RenderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
        behind->WorldCamera = camera;
        behind->DrawBehindObjects = true;
        engine::SceneObject* picture = MakeElement(*behind, {12, 5}, {20, 20});
        scene.Picture = engine_test::FourColourTexture();
        auto* image = picture->AddComponent<engine::Image>();
        image->Sprite = scene.Picture;
        // Partly transparent, so the picture's pixels depend on what lies beneath and a background
        // that was not redrawn first would show.
        image->SetColor(Color(1, 1, 1, 0.8f));
        scene.PictureRect = picture->GetComponent<engine::RectTransform>();
        scene.Hidden = MakeElement(*behind, {20, -20}, {8, 8});
        scene.Hidden->AddComponent<engine::Image>()->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
        scene.Hidden->SetActive(false);

        // The overlay is half transparent as well. Drawn a second time over itself it would cover
        // three quarters instead of half, so a partial redraw that does not start from the
        // background changes the colour.
        engine::Canvas* overlay = MakeCanvas();
        MakeElement(*overlay, {0, 25}, {30, 6})
            ->AddComponent<engine::Image>()
            ->SetColor(Color(1, 0.5f, 0, 0.5f));
        return scene;
    }

    // Every frame of the scene under the case's changes; counts the frames drawn in part and the
    // draw calls of the first frame.
    std::vector<std::shared_ptr<engine::Texture2D>> Run(bool shortcuts, int& partialFrames, int& firstCalls,
                                                        std::vector<bool>* unchanged = nullptr) {
        // Each run starts from a reset engine and a new scene, so that two runs of one case see
        // the same changes. The list behind unchanged is only added to, so the caller must pass an
        // empty one to index it by frame.
        ResetEngine();
        engine::DrawShortcuts::SetEnabled(shortcuts);
        // Whatever an earlier run left on the screen must not be taken for this scene's last
        // frame, or the first frame could be drawn in part or be called unchanged.
        engine::ScreenRecorder::ScreenTouched();
        Scene scene = Build();
        std::vector<std::shared_ptr<engine::Texture2D>> frames;
        partialFrames = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            GetParam().Before(scene, *device, frame);
            // Taken after the case's change, so anything the case draws itself is not counted as
            // part of the frame.
            const int calls = device->DrawCallCount();
            Frames(1);
            if (frame == 0)
                firstCalls = device->DrawCallCount() - calls;
            partialFrames += engine::ScreenRecorder::LastPartialRects() > 0 ? 1 : 0;
            if (unchanged)
                unchanged->push_back(engine::ScreenRecorder::LastFrameUnchanged());
            frames.push_back(Frame());
        }
        // The setting outlives the run, so it is put back for the tests that follow.
        engine::DrawShortcuts::SetEnabled(true);
        return frames;
    }
};

TEST_P(ScreenRecorderCases, EveryFrameIsTheImageDrawnWhole) {
    int partial = 0, plainPartial = 0, calls = 0, plainCalls = 0;
    std::vector<bool> unchanged, plainUnchanged;
    // Both runs apply the same changes to the same scene; only the shortcuts differ, and the plain
    // run serves as the reference.
    const auto recorded = Run(true, partial, calls, &unchanged);
    const auto plain = Run(false, plainPartial, plainCalls, &plainUnchanged);
    // A frame said to be unchanged need not be presented: it must be the image of the one before.
    EXPECT_EQ(std::count(plainUnchanged.begin(), plainUnchanged.end(), true), 0);
    // The first frame has no earlier image to be equal to.
    EXPECT_FALSE(unchanged[0]);
    for (int frame = 1; frame < kFrames; ++frame)
        if (unchanged[static_cast<std::size_t>(frame)]) {
            // The two images come from the plain run, so a wrong claim is caught even if the
            // shortened run kept showing its old pixels.
            std::size_t at = 0;
            EXPECT_EQ(engine_test::WorstChannelDifference(*plain[static_cast<std::size_t>(frame)],
                                                          *plain[static_cast<std::size_t>(frame - 1)], at),
                      0)
                << "frame " << frame << " is said to be unchanged";
        }
    if (std::string(GetParam().Name) == "NothingChanges") {
        EXPECT_EQ(std::count(unchanged.begin(), unchanged.end(), true), kFrames - 1);
    }
    EXPECT_EQ(plainPartial, 0);
    // Four calls become one, which saves three; the rest of the first frame must cost the same in
    // both runs.
    EXPECT_EQ(calls, plainCalls - 3) << "the row of four is one call";
    EXPECT_EQ(partial > 0, GetParam().SomePartial) << partial << " frames drawn in part";
    for (int frame = 0; frame < kFrames; ++frame) {
        const engine::Texture2D& a = *recorded[static_cast<std::size_t>(frame)];
        const engine::Texture2D& b = *plain[static_cast<std::size_t>(frame)];
        // Stops here on a size mismatch, before the two images are compared channel by channel.
        ASSERT_EQ(a.Pixels().size(), b.Pixels().size());
        // Set by the comparison to the index of a channel, four to a pixel. Index 1030 is pixel
        // number 257, which on a screen 64 wide is (1, 4).
        std::size_t at = 0;
        const int worst = engine_test::WorstChannelDifference(a, b, at);
        // Opaque pictures drawn without blending may differ by one step.
        EXPECT_LE(worst, 1) << "frame " << frame << ", pixel (" << at / 4 % kSize << ", " << at / 4 / kSize
                            << ")";
    }
}

// With the picture marked as drifting, a frame is said to have only drifted when the picture's
// moves were all that changed: not when something else changed too, nor when nothing did.
TEST_P(ScreenRecorderCases, TellsFramesInWhichOnlyDriftingImagesMoved) {
    const std::string name = GetParam().Name;
    // The first pass runs the case as it is, the second adds a steady move of the picture on top
    // of it.
    for (const bool alsoDrift : {false, true}) {
        ResetEngine();
        engine::ScreenRecorder::ScreenTouched();
        Scene scene = Build();
        scene.PictureRect->GetComponent<engine::Image>()->Drifts = true;
        int onlyDrifted = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            GetParam().Before(scene, *device, frame);
            // The drift case already moves the picture every frame, so it gets no second move.
            if (alsoDrift && name != "APictureDrifts")
                scene.PictureRect->AnchoredPosition =
                    scene.PictureRect->AnchoredPosition + engine::Vector2(1, 0);
            Frames(1);
            onlyDrifted += engine::ScreenRecorder::LastFrameOnlyDrifted() ? 1 : 0;
        }
        // Cases whose change comes once leave the other frames to the drift alone.
        const bool driftsAlone = name == "APictureDrifts" || (alsoDrift && name == "NothingChanges");
        // Counts per run of six frames: 5 when only the picture moves, as the first frame has
        // nothing before it, and 0 when it does not move. A mesh moving every frame leaves none,
        // and the row cell, which moves from frame 2 on, leaves at most frame 1. A single change
        // at frame 3 leaves frames 1, 2, 4 and 5.
        if (driftsAlone)
            EXPECT_EQ(onlyDrifted, kFrames - 1) << (alsoDrift ? "with the drift" : "");
        else if (!alsoDrift)
            EXPECT_EQ(onlyDrifted, 0);
        else if (name == "AMeshMoves" || name == "OneOfAJoinedRowMoves")
            EXPECT_LE(onlyDrifted, name == "AMeshMoves" ? 0 : 1) << "with the drift";
        else
            EXPECT_EQ(onlyDrifted, kFrames - 2)
                << "with the drift: every frame but the first and the changed one";
    }
}

// The final flag tells whether some frame may be drawn in part. It is false where nothing changes
// and where the whole screen was overwritten, since then a frame is either left as it is or drawn
// in full.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenRecorderCases,
    testing::Values(RecorderCase{"NothingChanges", [](Scene&, engine::GraphicsDevice&, int) {}, false},
                    RecorderCase{"APictureDrifts",
                                 [](Scene& s, engine::GraphicsDevice&, int) {
                                     // Steps that are not whole numbers put the picture's edges
                                     // between pixels, so the redrawn area has to take in the
                                     // pixels that are only partly covered.
                                     s.PictureRect->AnchoredPosition =
                                         s.PictureRect->AnchoredPosition + engine::Vector2(1.5f, 0.7f);
                                 },
                                 true},
                    RecorderCase{"AMeshMoves",
                                 [](Scene& s, engine::GraphicsDevice&, int) {
                                     engine::Transform& t = s.Quad->GetTransform();
                                     // A unit is 32 pixels, so this is just under one pixel
                                     // sideways and about two thirds of one upwards in each frame.
                                     t.SetPosition(t.Position() + engine::Vector3{0.03f, 0.02f, 0});
                                 },
                                 true},
                    RecorderCase{"OneOfAJoinedRowMoves",
                                 [](Scene& s, engine::GraphicsDevice&, int frame) {
                                     engine::Transform& t = s.Row[1]->GetTransform();
                                     // Frames 0 and 1 show the row at rest, then one of its cells
                                     // moves away from the others. Its first step of 0.05 closes
                                     // the gap to the next cell and the second makes the two
                                     // overlap, where the order of translucent cells starts to
                                     // matter.
                                     if (frame > 1)
                                         t.SetPosition(t.Position() + engine::Vector3{0.05f, -0.04f, 0});
                                 },
                                 true},
                    RecorderCase{"AMaterialColourChanges",
                                 [](Scene& s, engine::GraphicsDevice&, int frame) {
                                     // No object moves here; the change can only be noticed
                                     // through the material.
                                     if (frame == 3)
                                         s.QuadMaterial->SetColor(Color(1, 1, 0));
                                 },
                                 true},
                    RecorderCase{"PicturePixelsChange",
                                 [](Scene& s, engine::GraphicsDevice&, int frame) {
                                     // The image keeps the same texture object and only its
                                     // contents change, so comparing pointers would miss it.
                                     if (frame == 3)
                                         s.Picture->SetPixel(1, 1, Color(1, 1, 1));
                                 },
                                 true},
                    RecorderCase{"AnElementAppears",
                                 [](Scene& s, engine::GraphicsDevice&, int frame) {
                                     // The element was not drawn before, so the area to redraw has
                                     // to come from its new place alone.
                                     if (frame == 3)
                                         s.Hidden->SetActive(true);
                                 },
                                 true},
                    // Pixels drawn straight onto the screen between frames are covered by the next frame.
                    RecorderCase{"TheScreenIsDrawnOnBetweenFrames",
                                 [](Scene&, engine::GraphicsDevice& device, int frame) {
                                     // The scene itself does not change in this case. A frame that
                                     // trusted the old screen contents would leave the magenta
                                     // visible, so this one has to be drawn whole.
                                     if (frame == 3) {
                                         device.SetRenderTarget(nullptr);
                                         device.Clear(true, true, Color(1, 0, 1, 1));
                                     }
                                 },
                                 false}),
    [](const testing::TestParamInfo<RecorderCase>& info) { return std::string(info.param.Name); });

} // namespace
