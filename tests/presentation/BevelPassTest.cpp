/*
 * Checks the pass that bakes the fragments' bevel with two chained cameras, a mask camera and the
 * bevel camera that follows it. For a render, each camera stages a fragment: it moves it to the
 * middle of the view, changes its layer and swaps its materials, then puts everything back. Probes
 * look at the fragment in that short moment, and snapshots taken before and after show that
 * nothing stays changed. The last tests read the paste material and the baked texture itself.
 */
#include "support/GameSceneTest.h"

#include "engine/render/GraphicsTest.h"

#include "core/FragmentController.h"
#include "core/GeneratorFragment.h"
#include "core/InternalQuad.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "playground/PlaygroundController.h"
#include "presentation/RawCameraController.h"

#include <functional>
#include <map>
#include <set>
#include <string>

using engine::Material;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// Runs a check while the camera it sits beside has staged its fragment (it comes after the
// controller on the camera's object, so it hears the camera after the staging).
class StagingProbe : public engine::Behaviour<StagingProbe> {
public:
    // Set by a test, usually with references to its local variables, so the camera must not render
    // once those are gone. While it is empty, the probe does nothing.
    std::function<void()> Seen;

protected:
    void OnPreCull() override {
        if (Seen)
            Seen();
    }
};

// What a renderer of a fragment draws with, to compare before and after a pass.
struct RendererState {
    // Holding the material keeps it alive, so equal pointers in two snapshots do mean the same
    // material and not a new one at a reused address.
    std::shared_ptr<engine::Material> Drawn;
    bool Enabled;
    bool Active;
    int Layer;
};

// The keys are plain pointers, so a snapshot is only good for comparing while the fragment's
// renderers still exist.
std::map<const MeshRenderer*, RendererState> StateOf(const FragmentController& fragment) {
    std::map<const MeshRenderer*, RendererState> state;
    for (MeshRenderer* r : fragment.GetSceneObject().GetComponentsInChildren<MeshRenderer>(true))
        state[r] = {r->SharedMaterial(), r->Enabled(), r->GetSceneObject().ActiveSelf(),
                    r->GetSceneObject().Layer()};
    return state;
}

// The renderers whose state differs between two snapshots, by object name; empty when none does.
std::string Differences(const std::map<const MeshRenderer*, RendererState>& a,
                        const std::map<const MeshRenderer*, RendererState>& b) {
    // The loop finds renderers of a that changed or are missing in b. Renderers that exist only in
    // b escape it and show up through the sizes: 3 before and 4 after gives the closing remark
    // even if the first 3 are equal.
    std::string differences;
    for (const auto& [renderer, state] : a) {
        auto other = b.find(renderer);
        if (other == b.end() || other->second.Drawn != state.Drawn ||
            other->second.Enabled != state.Enabled || other->second.Active != state.Active ||
            other->second.Layer != state.Layer)
            differences += renderer->GetSceneObject().Name() + " ";
    }
    return a.size() == b.size() ? differences : differences + "(renderers added or gone)";
}

// Walks the whole subtree and not just the renderers, because staging has to move every object to
// the other layer. The object's own layer comes first, so the list is never empty and AllOn cannot
// pass on nothing.
std::vector<int> LayersBelow(const SceneObject& object) {
    std::vector<int> layers{object.Layer()};
    const engine::Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i)
        for (int layer : LayersBelow(transform.GetChild(i).Owner()))
            layers.push_back(layer);
    return layers;
}

bool AllOn(const std::vector<int>& layers, int layer) {
    return std::all_of(layers.begin(), layers.end(), [&](int l) { return l == layer; });
}

// The creation-mode scene: an empty board, then fragments built the way the level reader builds
// them, centred on their tiles and moved away from their cells.
class BevelPassTest : public GameSceneTest {
protected:
    void SetUp() override {
        engine_test::SharedGraphicsContext();
        GameSceneTest::SetUp();
    }

    void StartCreationScene() {
        // Has to be set before the scene starts, which is when the playground is built.
        m_GameAssets.MainScene.CreationMode = true;
        StartMainScene();
    }
    // Each inner list holds the cells of one fragment as column * 100 + row. The fragments end up
    // at x = -3, -1 and so on, shrunk to 0.7, so that staging must change both position and scale
    // and a missed restore shows.
    std::vector<FragmentController*> Build(const std::vector<std::vector<int>>& cellsPerFragment) {
        std::vector<GeneratorFragment> description;
        for (const auto& cells : cellsPerFragment) {
            GeneratorFragment fragment;
            for (int cell : cells)
                fragment.AddTile(cell);
            description.push_back(fragment);
        }
        auto fragments = Playground()->RegenerateAllFragmentsFromDescription(description);
        float x = -3;
        for (FragmentController* fragment : fragments) {
            fragment->CenterAroundTiles();
            fragment->GetTransform().SetLocalPosition({x, -4, -0.003f});
            fragment->GetTransform().SetLocalScale({0.7f, 0.7f, 0.7f});
            x += 2;
        }
        return fragments;
    }
    PlaygroundController* Playground() { return PlaygroundController::ActiveInstance(); }
    RawCameraController& Bevel() { return *Playground()->BevelCamera; }
    // The mask camera is reached through the bevel camera, which holds it as its predecessor.
    // Rendering through the bevel camera therefore runs both.
    RawCameraController& Mask() { return *Bevel().PreviousCameraController; }
    StagingProbe& ProbeOn(RawCameraController& controller) {
        return *controller.GetSceneObject().AddComponent<StagingProbe>();
    }
};

} // namespace

TEST_F(BevelPassTest, EachCameraStagesTheFragmentAloneWithSubstituteMaterials) {
    struct Case {
        std::vector<int> Cells;
        Vector4 P; // the substitutes' "_BoardSizeTileOffset" on a tile
        int Centers;
    };
    // The first component is the board size plus one, 5 + 1 = 6. The next two are 0.5 for an odd
    // number of columns or rows and 0 for an even one: 2 columns by 3 rows gives 0 and 0.5. A
    // centre belongs to each corner where at least three of the fragment's tiles meet, so the
    // block of six has 2, the L has 1 and a straight row has none.
    const Case cases[] = {
        {{0}, {6, 0.5f, 0.5f, 0}, 0},
        {{0, 1, 2, 100, 101, 102}, {6, 0, 0.5f, 0}, 2}, // 2 columns, 3 rows
        {{102, 103, 202}, {6, 0, 0, 0}, 1},             // an L of 2 × 2
        {{0, 100, 200}, {6, 0.5f, 0.5f, 0}, 0},         // a row of 3
    };
    for (const Case& c : cases) {
        ResetEngine();
        StartCreationScene();
        FragmentController& fragment = *Build({c.Cells})[0];
        ASSERT_EQ(static_cast<int>(fragment.CreatedCenters().size()), c.Centers);
        const auto before = StateOf(fragment);
        const Vector3 position = fragment.GetTransform().LocalPosition();
        int stagings = 0;
        for (RawCameraController* controller : {&Mask(), &Bevel()})
            ProbeOn(*controller).Seen = [&, controller] {
                // Counted because expectations inside a probe that never ran would pass unnoticed.
                // One fragment and two cameras must give 2.
                ++stagings;
                // The orthographic size is half the height of the view, so 3 shows 6 units: the
                // board's 5 cells and one more.
                EXPECT_FLOAT_EQ(controller->MyCamera->OrthographicSize, 3);
                // The fragment goes to the middle of the view in x and y but keeps its own depth.
                EXPECT_EQ(fragment.GetTransform().LocalPosition(), Vector3(0, 0, position.z));
                EXPECT_EQ(fragment.GetTransform().LocalScale(), Vector3::One());
                EXPECT_TRUE(AllOn(LayersBelow(fragment.GetSceneObject()), 10));
                for (MeshRenderer* r :
                     fragment.GetSceneObject().GetComponentsInChildren<MeshRenderer>(true)) {
                    const Material& substitute = *r->SharedMaterial();
                    // Compared by name, since a substitute is a copy of the swap material and not
                    // that object itself. Centres get a copy of the border's material too.
                    EXPECT_EQ(substitute.Name, controller->SwapMaterialForBorder->Name);
                    EXPECT_EQ(substitute.GetTexture("_MainTex").get(), Playground()->CurrentPicture.get());
                    const bool isCenter = r->GetComponent<InternalQuad>() != nullptr;
                    Vector4 p = c.P;
                    // The last component tells the shader's two uses apart: 1 on a centre, 0 on a
                    // tile.
                    p.w = isCenter ? 1.0f : 0.0f;
                    EXPECT_EQ(substitute.GetVector("_BoardSizeTileOffset"), p) << c.Cells.size();
                }
            };
        Bevel().RenderAllFragments();
        EXPECT_EQ(stagings, 2);
        EXPECT_EQ(fragment.GetTransform().LocalPosition(), position);
        EXPECT_EQ(fragment.GetTransform().LocalScale(), Vector3(0.7f, 0.7f, 0.7f));
        // Layer 9 is where the fragment lives between renders, and layer 10 holds it only while it
        // is staged.
        EXPECT_TRUE(AllOn(LayersBelow(fragment.GetSceneObject()), 9));
        EXPECT_EQ(Differences(before, StateOf(fragment)), "") << c.Cells.size();
        // Both cameras still point at the last fragment rendered, which is the only one here.
        EXPECT_EQ(Bevel().SingleFragment.Get(), &fragment);
        EXPECT_EQ(Mask().SingleFragment.Get(), &fragment);
    }
}

TEST_F(BevelPassTest, ClosedCentresHideWhileSubstitutedAndStayWhenCentresAreNotSwapped) {
    for (bool swap : {true, false}) {
        ResetEngine();
        StartCreationScene();
        // Four tiles in a square share one corner, so there is exactly one centre and it is closed
        // on all sides.
        FragmentController& block = *Build({{0, 1, 100, 101}})[0];
        ASSERT_EQ(block.CreatedCenters().size(), 1u);
        InternalQuad& closed = *block.CreatedCenters()[0];
        ASSERT_TRUE(closed.CompletelyClosed);
        const auto centerMaterial = closed.MyRenderer->SharedMaterial();
        // Both controllers need the same setting, because rendering through the bevel camera
        // stages the fragment for the mask camera as well.
        Mask().SwapCenterMaterial = swap;
        Bevel().SwapCenterMaterial = swap;
        ProbeOn(Bevel()).Seen = [&] {
            // With swapping on, the closed centre is inactive and carries another material. With
            // it off, it stays active with its own material.
            EXPECT_EQ(closed.GetSceneObject().ActiveSelf(), !swap);
            EXPECT_EQ(closed.MyRenderer->SharedMaterial() == centerMaterial, !swap);
        };
        const auto before = StateOf(block);
        Bevel().RenderAllFragments();
        EXPECT_EQ(Differences(before, StateOf(block)), "") << swap;
    }
}

TEST_F(BevelPassTest, OnlyTheMaskingCopiesAreSubstitutedAndBevelPiecesSwitchedOff) {
    StartCreationScene();
    FragmentController& fragment = *Build({{0, 1}})[0];
    // It bears the masking material's name but is a shared material and no renderer's own copy, so
    // the pass must leave it alone.
    auto decoration = std::make_shared<Material>("Unlit/Color", "MaskingTileMat");
    SceneObject* plain = SceneObject::Create("Decoration", &fragment.GetTransform());
    MeshRenderer* plainRenderer = plain->AddComponent<MeshRenderer>();
    plainRenderer->SetSharedMaterial(decoration);
    SceneObject* bevel = SceneObject::Create("BevelPiece", &fragment.GetTransform());
    MeshRenderer* bevelRenderer = bevel->AddComponent<MeshRenderer>();
    bevelRenderer->SetSharedMaterial(std::make_shared<Material>("Unlit/Color", "MaskingTileBevelMat"));
    bevelRenderer->GetMaterial(); // now "MaskingTileBevelMat (Instance)"
    // Read only after GetMaterial, which gave the renderer its own instance. The shared pointer
    // from before that call would no longer match.
    const auto bevelMaterial = bevelRenderer->SharedMaterial();
    int seen = 0;
    ProbeOn(Bevel()).Seen = [&] {
        ++seen;
        EXPECT_EQ(plainRenderer->SharedMaterial(), decoration);
        EXPECT_TRUE(plainRenderer->Enabled());
        EXPECT_EQ(bevelRenderer->SharedMaterial(), bevelMaterial);
        // Bevel pieces are taken out of the picture by disabling the renderer while their material
        // stays, so restoring the flag is enough.
        EXPECT_FALSE(bevelRenderer->Enabled());
    };
    Bevel().RenderAllFragments();
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(bevelRenderer->Enabled());
    EXPECT_EQ(bevelRenderer->SharedMaterial(), bevelMaterial);
}

TEST_F(BevelPassTest, SubstituteMaterialsArePooledAcrossRenders) {
    StartCreationScene();
    // An L (3 tiles and its centre) and a single tile: at most 4 renderers are substituted at once.
    Build({{0, 1, 100}, {303}});
    Bevel().RenderAllFragments();
    // The pool grows to the largest need of a single fragment, 4, and not to the sum of both, 4 +
    // 1 = 5.
    ASSERT_EQ(Bevel().CachedMaterials().size(), 4u);
    EXPECT_EQ(Mask().CachedMaterials().size(), 4u);
    const std::set<Material*> first = [&] {
        std::set<Material*> s;
        for (const auto& m : Bevel().CachedMaterials())
            s.insert(m.get());
        return s;
    }();
    Bevel().RenderAllFragments();
    Bevel().RenderAllFragments();
    std::set<Material*> again;
    for (const auto& m : Bevel().CachedMaterials())
        again.insert(m.get());
    // Equal sets show both that later renders made no new materials and that they dropped none.
    // The pool keeps them alive, so comparing addresses is sound.
    EXPECT_EQ(again, first);
    // The source material must stay out of the pool, or the values written for one renderer would
    // change the template for later copies.
    for (Material* m : first)
        EXPECT_NE(m, Bevel().SwapMaterialForBorder.get());
}

TEST_F(BevelPassTest, WithoutASingleFragmentEveryFragmentStandsOnItsHomeCells) {
    StartCreationScene();
    auto fragments = Build({{0, 1}, {303, 304, 403}});
    std::vector<std::map<const MeshRenderer*, RendererState>> before;
    std::vector<Vector3> positions;
    for (FragmentController* f : fragments) {
        // Every fragment gets its own snapshot, since this mode moves all of them at once.
        before.push_back(StateOf(*f));
        positions.push_back(f->GetTransform().LocalPosition());
    }
    // Without a single fragment the camera stages the whole board. The camera is then rendered
    // directly below, because RenderAllFragments would go through the fragments one by one.
    Bevel().SetFragment(nullptr);
    int seen = 0;
    ProbeOn(Bevel()).Seen = [&] {
        ++seen;
        for (size_t i = 0; i < fragments.size(); ++i) {
            const Vector3 f = fragments[i]->ComputeCenteredFinalPosition();
            // Subtracting 2, which is (5 - 1) / 2, shifts cell coordinates 0 to 4 onto -2 to 2, so
            // that the board is centred in the view.
            EXPECT_EQ(fragments[i]->GetTransform().LocalPosition(), Vector3(f.x - 2, f.y - 2, f.z));
            EXPECT_EQ(fragments[i]->GetTransform().LocalScale(), Vector3::One());
            EXPECT_TRUE(AllOn(LayersBelow(fragments[i]->GetSceneObject()), 10));
            for (const auto& [renderer, state] : before[i])
                EXPECT_EQ(renderer->SharedMaterial(), state.Drawn);
        }
    };
    Bevel().MyCamera->Render();
    EXPECT_EQ(seen, 1);
    for (size_t i = 0; i < fragments.size(); ++i) {
        EXPECT_EQ(fragments[i]->GetTransform().LocalPosition(), positions[i]);
        EXPECT_EQ(fragments[i]->GetTransform().LocalScale(), Vector3(0.7f, 0.7f, 0.7f));
        EXPECT_EQ(Differences(before[i], StateOf(*fragments[i])), "");
    }
    // Fragments keep their own materials in this mode, so no substitute was ever made.
    EXPECT_TRUE(Bevel().CachedMaterials().empty());
}

TEST_F(BevelPassTest, TheViewSpansOneCellMoreThanTheBoardAtThePlaygroundsScale) {
    struct Case {
        float BoardScale;
        int BoardSize;
        float Expected;
    };
    // The expected size is (board size + 1) / 2 * board scale: 6 / 2 * 1.5 = 4.5 for the second
    // case and 5 / 2 * 1 = 2.5 for the third.
    const Case cases[] = {{1, 5, 3}, {1.5f, 5, 4.5f}, {1, 4, 2.5f}};
    for (const Case& c : cases) {
        ResetEngine();
        auto settings = std::make_shared<PresentationSettings>();
        settings->BoardScale = c.BoardScale;
        m_GameAssets.Presentation = settings;
        m_GameAssets.MainScene.BoardSizeX = m_GameAssets.MainScene.BoardSizeY = c.BoardSize;
        // The level text gives the number of fragments, then one line of cells for each, then one
        // line with the place of each. This one has a single tile on cell 0.
        WriteAsset("levels/level_01.txt", "1\n0\n-1|-8\n");
        StartMainScene();
        EXPECT_FLOAT_EQ(Bevel().MyCamera->OrthographicSize, c.Expected) << c.BoardScale;
        EXPECT_FLOAT_EQ(Mask().MyCamera->OrthographicSize, c.Expected) << c.BoardScale;
    }
}

TEST_F(BevelPassTest, ThePastePutsEachFragmentOnItsHomeCells) {
    struct Case {
        const char* Level;
        std::vector<int> Covered; // cells the level's fragments hold
        Vector2 LastOffset;       // the paste offset of the last fragment
    };
    // A staged fragment is centred at 3 of the view's 6 cells, while its home centre is measured
    // on the board. Cell 0 has its centre at 0.5, so the offset is (3 - 0.5) / 6 = 2.5 / 6. Cell 3
    // has it at 3.5, which gives (3 - 3.5) / 6 = -0.5 / 6.
    const Case cases[] = {
        {"1\n0\n-1|-8\n", {0}, {2.5f / 6, 2.5f / 6}},
        {"2\n0|100\n303\n-1|-8\n2|-8\n", {0, 100, 303}, {-0.5f / 6, -0.5f / 6}},
    };
    for (const Case& c : cases) {
        ResetEngine();
        WriteAsset("levels/level_01.txt", c.Level);
        StartMainScene();
        const Material& paste = *Bevel().OutputRenderTextureMaterial;
        // The paste covers the 5 cells of the board out of the 6 in the view, hence 5 / 6 on both
        // axes.
        EXPECT_NEAR(paste.MainTextureScale().x, 5.0f / 6, 1e-6f);
        EXPECT_NEAR(paste.MainTextureScale().y, 5.0f / 6, 1e-6f);
        EXPECT_NEAR(paste.MainTextureOffset().x, c.LastOffset.x, 1e-6f);
        EXPECT_NEAR(paste.MainTextureOffset().y, c.LastOffset.y, 1e-6f);

        engine::GraphicsDevice& device = engine_test::SharedGraphicsContext().Device();
        auto& baked = *Bevel().OutputRenderTexture;
        device.SetRenderTarget(&baked);
        const int cell = baked.Width() / 5;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool covered = std::count(c.Covered.begin(), c.Covered.end(), x * 100 + y) > 0;
                // Samples the middle pixel of the cell, away from the edges where neighbouring
                // cells meet.
                const engine::Color centre =
                    device.ReadPixels(x * cell + cell / 2, y * cell + cell / 2, 1, 1)->GetPixel(0, 0);
                if (covered) {
                    EXPECT_NEAR(centre.a, 1, 0.01f) << x << "," << y;
                } else {
                    // A cell that no fragment covers keeps alpha 0 and a red of one half.
                    EXPECT_NEAR(centre.a, 0, 0.01f) << x << "," << y;
                    EXPECT_NEAR(centre.r, 0.5f, 0.01f) << x << "," << y;
                }
            }
        // Unbinds the baked texture before the next case resets the engine that owns it.
        device.SetRenderTarget(nullptr);
    }
}

TEST_F(BevelPassTest, TheBakeHoldsTheDistanceToTheOutline) {
    // Cells (0, 0) and (1, 0) in one fragment: open on the left, joined in the middle.
    WriteAsset("levels/level_01.txt", "1\n0|100\n-1|-8\n");
    StartMainScene();
    engine::GraphicsDevice& device = engine_test::SharedGraphicsContext().Device();
    auto& baked = *Bevel().OutputRenderTexture;
    device.SetRenderTarget(&baked);
    // Kept as a float, unlike in the test above, so that fractions of a cell such as 0.05 can be
    // turned into pixels.
    const float cell = static_cast<float>(baked.Width()) / 5;
    auto greenAt = [&](float x, float y) {
        return device.ReadPixels(static_cast<int>(x * cell), static_cast<int>(y * cell), 1, 1)
            ->GetPixel(0, 0)
            .g;
    };
    // Green is the distance in quarter cells.
    EXPECT_NEAR(greenAt(0.05f, 0.5f), 0.2f, 0.03f) << "0.05 cells in from the open left edge";
    // The nearest outline is the top or bottom edge, 0.5 cells or 2 quarter cells away, and the
    // stored value stops at 1. If the joined edge counted as outline, green would be near 0 here.
    EXPECT_NEAR(greenAt(1.0f, 0.5f), 1.0f, 0.03f) << "the joined edge is no outline";
    // 0.1 cells divided by 0.25 gives 0.4. The row at 0.9 is near the top because y grows upwards.
    EXPECT_NEAR(greenAt(1.0f, 0.9f), 0.4f, 0.03f) << "0.1 cells below the top edge";
    device.SetRenderTarget(nullptr);
}
