/*
 * Runs the main scene on a small level with two one-tile fragments and checks what is drawn
 * beneath them: the quads behind the board, the wider grid of lights and the bottom plate. A test
 * prepares assets and settings first and then starts the scene, because the helpers reach the
 * controllers through their active instances. Shading has two stages: a marking call sets or
 * clears the shadowed flag of the quads, and the frames after it move each quad's factor and
 * colour towards that state. Cells are named by a hash, 100 * x + y.
 */
#include "support/GameSceneTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "playground/PlaygroundController.h"
#include "presentation/BackBoardController.h"
#include "presentation/BackQuad.h"
#include "presentation/BoardLightController.h"
#include "presentation/BottomController.h"
#include "presentation/LightQuad.h"

using engine::Color;
using engine::Vector3;

namespace {

// One-tile fragments at cells (1, 1) and (3, 3), starting beside the board.
const char* kTwoSingles = "2\n101\n303\n-3|-9\n3|-9\n";
// With the blend speed of 2 per second, one such frame moves a shadow factor by 0.1, so the tests
// can count frames.
constexpr float kFrame = 0.05f;

class BoardShadingTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        // The scene is not started here, so a test can still replace this level or change the
        // assets that the scene is built from.
        WriteAsset("levels/level_01.txt", kTwoSingles);
    }

    PlaygroundController* Playground() { return PlaygroundController::ActiveInstance(); }
    BackBoardController* BackBoard() { return BackBoardController::ActiveInstance(); }
    BoardLightController* Lights() { return BoardLightController::ActiveInstance(); }
    FragmentController* Fragment(int index) { return Playground()->Fragments()[static_cast<size_t>(index)]; }

    // Holds a fragment as a drag does, its (single) tile over the centre of cell (x, y).
    void DragOver(FragmentController& fragment, int x, int y) {
        // The position assumes a five by five board centred on the origin: cell (1, 1) lands at
        // (-1, -1) and cell (2, 1) at (0, -1). The offset of 2 is fixed, so the helper does not
        // suit another board size.
        fragment.SetPuzzleStatus(PuzzleStatus::Dragged);
        fragment.GetTransform().SetLocalScale(Vector3::One());
        fragment.GetTransform().SetPosition({static_cast<float>(x) - 2, static_cast<float>(y) - 2, -0.01f});
    }
    // Both markings, in the order the playground calls them.
    std::pair<bool, bool> Mark() {
        auto fragments = Playground()->Fragments();
        // Both calls must run whatever the first returns. Joined by a short-circuiting operator,
        // the lights would stay unmarked whenever the board has nothing new.
        bool board = BackBoard()->UpdateShadowForFragments(fragments);
        bool lights = Lights()->UpdateShadowForFragments(fragments);
        return {board, lights};
    }
    // Adds each flag as 0 or 1. A lookup off the board gives null and is dereferenced here, so
    // this needs the full five by five board.
    int MarkedBackQuads() {
        int count = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                count += BackBoard()->GetBackQuadForPosition(PuzzleTile::GetPositionHash(x, y))->IsShadowed();
        return count;
    }
    static Color ColorOf(const ShadedQuad& quad) { return quad.MyRenderer->GetMaterial().GetColor(); }
};

// Blended colours carry rounding errors, so each of the four channels may differ by less than the
// tolerance.
bool Near(Color a, Color b, float tolerance = 1e-4f) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance &&
           std::fabs(a.b - b.b) < tolerance && std::fabs(a.a - b.a) < tolerance;
}

} // namespace

TEST_F(BoardShadingTest, TheBackBoardHasOneQuadPerCellLaidOutLikeTheTiles) {
    StartMainScene();
    EXPECT_EQ(BackBoard()->QuadCount(), 25);
    EXPECT_EQ(BackBoard()->BackBoardRoot->GetTransform().ChildCount(), 25);
    struct Case {
        int Hash;
        Vector3 Local;
    };
    // A quad sits at its cell minus half of (size - 1), which centres the grid: hash 301 is cell
    // (3, 1), and on five by five that is (3 - 2, 1 - 2) = (1, -1).
    const Case cases[] = {{0, {-2, -2, 0}}, {404, {2, 2, 0}}, {301, {1, -1, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(BackBoard()->GetBackQuadForPosition(c.Hash)->GetTransform().LocalPosition(), c.Local)
            << c.Hash;
    // Hash 5 is cell (0, 5), one past the last row, and -1 is cell (0, -1), one before the first.
    EXPECT_EQ(BackBoard()->GetBackQuadForPosition(5), nullptr);
    EXPECT_EQ(BackBoard()->GetBackQuadForPosition(-1), nullptr);

    // Regenerating twice shows that the old quads are replaced: 3 * 2 cells must leave 6 quads,
    // not 12 or 31. An even side gives half positions, so y runs from -0.5 to 0.5.
    BackBoard()->RegenerateBackBoard(3, 2);
    BackBoard()->RegenerateBackBoard(3, 2);
    Frames(1);
    EXPECT_EQ(BackBoard()->QuadCount(), 6);
    EXPECT_EQ(BackBoard()->BackBoardRoot->GetTransform().ChildCount(), 6);
    EXPECT_EQ(BackBoard()->GetBackQuadForPosition(0)->GetTransform().LocalPosition(), Vector3(-1, -0.5f, 0));
    EXPECT_EQ(BackBoard()->GetBackQuadForPosition(201)->GetTransform().LocalPosition(), Vector3(1, 0.5f, 0));
}

TEST_F(BoardShadingTest, TheLightGridIsLaidOutForAFiveByFiveBoardWhateverTheLevel) {
    // The board is made three by three and the level empty, yet the lights below keep the five by
    // five offset of 2.
    m_GameAssets.MainScene.BoardSizeX = 3;
    m_GameAssets.MainScene.BoardSizeY = 3;
    WriteAsset("levels/level_01.txt", "0\n");
    StartMainScene();
    Lights()->RegenerateLights();
    Frames(1);
    EXPECT_EQ(Lights()->LightCount(), 209);
    EXPECT_EQ(Lights()->BackBoardRoot->GetTransform().ChildCount(), 209);
    struct Case {
        int Hash;
        Vector3 Local;
    };
    // The grid spans x from -3 to 7 and y from -7 to 11, so 11 * 19 = 209 lights. Negative parts
    // add up in the hash: cell (-3, -7) is -300 - 7 = -307, and -3 is cell (0, -3).
    const Case cases[] = {{-307, {-5, -9, 0}}, {711, {5, 9, 0}}, {0, {-2, -2, 0}}, {-3, {-2, -5, 0}}};
    for (const Case& c : cases) {
        ASSERT_NE(Lights()->GetLightQuadForPosition(c.Hash), nullptr) << c.Hash;
        EXPECT_EQ(Lights()->GetLightQuadForPosition(c.Hash)->GetTransform().LocalPosition(), c.Local)
            << c.Hash;
    }
    // Each hash is one step outside a corner: (-4, -7), (-3, -8), (7, 12) and (8, 11).
    for (int missing : {-407, -308, 712, 811})
        EXPECT_EQ(Lights()->GetLightQuadForPosition(missing), nullptr) << missing;
}

TEST_F(BoardShadingTest, NothingIsMarkedWhileEveryFragmentLiesBesideTheBoard) {
    StartMainScene();
    // Right under a resting fragment, lights exist: it still marks none.
    ASSERT_NE(Lights()->GetLightQuadForPosition(Fragment(0)->GetAllTiles()[0]->CurrentBoardHash()), nullptr);
    EXPECT_EQ(Mark(), std::make_pair(false, false));
    EXPECT_EQ(MarkedBackQuads(), 0);
}

TEST_F(BoardShadingTest, ADraggedFragmentMarksTheCellsUnderItAndReportsOnlyNewOnes) {
    StartMainScene();
    FragmentController& single = *Fragment(0);
    DragOver(single, 1, 1);
    EXPECT_EQ(Mark(), std::make_pair(true, true));
    EXPECT_EQ(Mark(), std::make_pair(false, false)) << "no movement, nothing new";
    DragOver(single, 2, 1);
    EXPECT_EQ(Mark(), std::make_pair(true, true));
    // Moving on must also clear the cell left behind, in both grids.
    EXPECT_TRUE(BackBoard()->GetBackQuadForPosition(201)->IsShadowed());
    EXPECT_FALSE(BackBoard()->GetBackQuadForPosition(101)->IsShadowed());
    EXPECT_TRUE(Lights()->GetLightQuadForPosition(201)->IsShadowed());
    EXPECT_FALSE(Lights()->GetLightQuadForPosition(101)->IsShadowed());
    EXPECT_EQ(MarkedBackQuads(), 1);

    // A fragment placed on the board keeps its cells marked; moving back onto an old cell is new.
    single.SetPuzzleStatus(PuzzleStatus::LayingOnBoard);
    EXPECT_EQ(Mark(), std::make_pair(false, false));
    DragOver(*Fragment(1), 1, 1);
    // The first fragment left cell (1, 1) earlier, so its mark was cleared and the second
    // fragment's arrival counts as new. Cells (2, 1) and (1, 1) are then both marked.
    EXPECT_EQ(Mark(), std::make_pair(true, true));
    EXPECT_EQ(MarkedBackQuads(), 2);
}

TEST_F(BoardShadingTest, BesideTheBoardADraggedFragmentMarksLightsOnly) {
    StartMainScene();
    // Cell (-2, 8) is off the board but inside the light grid, so the two results differ.
    DragOver(*Fragment(0), -2, 8);
    EXPECT_EQ(Mark(), std::make_pair(false, true));
    EXPECT_EQ(MarkedBackQuads(), 0);
    EXPECT_TRUE(Lights()->GetLightQuadForPosition(PuzzleTile::GetPositionHash(-2, 8))->IsShadowed());
    // Outside the light grid as well: nothing to mark, nothing reported.
    DragOver(*Fragment(0), 12, 1);
    // The light at (-2, 8) is released by this move, and releasing alone is not reported as a
    // change.
    EXPECT_EQ(Mark(), std::make_pair(false, false));
}

TEST_F(BoardShadingTest, BackQuadsBlendTowardsTheirShadowedColourAndBack) {
    auto settings = std::make_shared<PresentationSettings>();
    // The lists have different lengths, 2 and 3, so that taking the index modulo the wrong list
    // can show up as a wrong colour.
    settings->BackQuadNormalColors = {{0, 0, 0, 1}, {0.2f, 0.4f, 0.6f, 1}};
    settings->BackQuadShadowedColors = {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.1f, 0.2f, 0.3f, 1}};
    m_GameAssets.Presentation = settings;
    // Seeding before the scene starts makes the quads' random colour indices repeatable.
    engine::Random::Seed(7);
    StartMainScene();
    DragOver(*Fragment(0), 1, 1);
    Mark();
    BackQuad& covered = *BackBoard()->GetBackQuadForPosition(101);
    const int g = covered.ColorIndexGenerator();
    EXPECT_GE(g, 0);
    EXPECT_LT(g, 1000000);
    const Color normal = settings->BackQuadNormalColors[static_cast<size_t>(g % 2)];
    const Color shadowed = settings->BackQuadShadowedColors[static_cast<size_t>(g % 3)];

    Frames(5, kFrame); // speed 2: a factor of 0.5
    EXPECT_NEAR(covered.ShadowFactor(), 0.5f, 1e-4f);
    EXPECT_TRUE(Near(ColorOf(covered), Color::Lerp(normal, shadowed, 0.5f)));
    // Another 0.5 s would carry the factor from 0.5 to 1.5; it must stop at 1, where the colour is
    // the shadowed one alone.
    Frames(10, kFrame);
    EXPECT_FLOAT_EQ(covered.ShadowFactor(), 1);
    EXPECT_TRUE(Near(ColorOf(covered), shadowed));

    Fragment(0)->SetPuzzleStatus(PuzzleStatus::LayingOutsideBoard);
    Mark();
    // Two frames are 0.1 s, which takes 0.2 off the full factor. The blend runs back gradually
    // instead of jumping to the normal colour.
    Frames(2, kFrame);
    EXPECT_NEAR(covered.ShadowFactor(), 0.8f, 1e-4f);
    Frames(20, kFrame);
    EXPECT_FLOAT_EQ(covered.ShadowFactor(), 0);
    EXPECT_TRUE(Near(ColorOf(covered), normal));
}

TEST_F(BoardShadingTest, ColourIndicesPickTheirColoursModuloEachList) {
    auto settings = std::make_shared<PresentationSettings>();
    settings->BackQuadNormalColors = {{0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}};
    m_GameAssets.Presentation = settings;
    engine::Random::Seed(1);
    StartMainScene();
    Frames(1);
    int even = 0, odd = 0;
    // These are the 15 cells of the columns x = 0 to 2. None is shadowed, so each shows its normal
    // colour unblended.
    for (int hash : {0, 1, 2, 3, 4, 100, 101, 102, 103, 104, 200, 201, 202, 203, 204}) {
        BackQuad& quad = *BackBoard()->GetBackQuadForPosition(hash);
        const bool isEven = quad.ColorIndexGenerator() % 2 == 0;
        (isEven ? even : odd)++;
        EXPECT_TRUE(Near(ColorOf(quad), isEven ? Color(0.1f, 0, 0, 1) : Color(0.2f, 0, 0, 1))) << hash;
    }
    // Without both parities in the sample, the loop would have tested just one of the two colours.
    EXPECT_GT(even, 0);
    EXPECT_GT(odd, 0);
}

TEST_F(BoardShadingTest, LightsFadeAndStopDrawingOnceFadedOut) {
    StartMainScene();
    LightQuad& light = *Lights()->GetLightQuadForPosition(101);
    Frames(1);
    EXPECT_FALSE(light.MyRenderer->Enabled());
    DragOver(*Fragment(0), 1, 1);
    Mark();
    // 0.25 s at 2 per second gives a factor of 0.5, halfway between the inactive and the active
    // colour.
    Frames(1, 0.25f);
    EXPECT_TRUE(light.MyRenderer->Enabled());
    const auto& settings = *Playground()->PresentationSettings;
    EXPECT_TRUE(
        Near(ColorOf(light), Color::Lerp(settings.LightInactiveColor, settings.LightActiveColor, 0.5f)));

    Fragment(0)->SetPuzzleStatus(PuzzleStatus::LayingOutsideBoard);
    Mark();
    struct Step {
        float Seconds;
        bool Drawn;
    };
    // From 0.5 at 2 per second: 0.1, then 0.0002 (still drawn), then 0.00005 (not drawn), then 0.
    const Step steps[] = {{0.2f, true}, {0.0499f, true}, {0.000075f, false}, {0.1f, false}};
    // Drawing stops at a small positive factor, somewhere between 0.00005 and 0.0002, and not at
    // exactly zero. The last step is far longer than needed, so it also checks that the factor
    // does not fall below 0.
    for (const Step& step : steps) {
        Frames(1, step.Seconds);
        EXPECT_EQ(light.MyRenderer->Enabled(), step.Drawn) << light.ShadowFactor();
    }
    EXPECT_FLOAT_EQ(light.ShadowFactor(), 0);
}

TEST_F(BoardShadingTest, TheBottomPlateFitsTheBoardAndHidesItsCornersUntilTheEnd) {
    StartMainScene();
    BottomController& bottom = *BottomController::ActiveInstance();
    EXPECT_EQ(bottom.BottomQuad->GetTransform().LocalScale(), Vector3(5.01f, 5, 1));
    ASSERT_EQ(bottom.CornerQuads.size(), 4u);
    // The depth is taken from the first corner because its value does not matter here; the four
    // corners just have to share it.
    const float z = bottom.CornerQuads[0]->GetTransform().LocalPosition().z;
    // The corners go round from top left to top right, bottom right and bottom left, each half a
    // board size from the centre.
    const Vector3 corners[] = {{-2.5f, 2.5f, z}, {2.5f, 2.5f, z}, {2.5f, -2.5f, z}, {-2.5f, -2.5f, z}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bottom.CornerQuads[i]->GetTransform().LocalPosition(), corners[i]) << i;
        EXPECT_FALSE(bottom.CornerQuads[i]->GetSceneObject().ActiveSelf()) << i;
    }
    bottom.SetCornerQuadsVisible(true);
    for (const auto& corner : bottom.CornerQuads)
        EXPECT_TRUE(corner->GetSceneObject().ActiveSelf());

    bottom.ScaleDelta = {0.5f, 0.25f, 1};
    // The delta is added to the size, with a base depth of 1: (4 + 0.5, 3 + 0.25, 1 + 1). The
    // corners ignore it and stay at half the board, (2, 1.5).
    bottom.RegenerateBottom(4, 3);
    EXPECT_EQ(bottom.BottomQuad->GetTransform().LocalScale(), Vector3(4.5f, 3.25f, 2));
    EXPECT_EQ(bottom.CornerQuads[1]->GetTransform().LocalPosition(), Vector3(2, 1.5f, z));
    EXPECT_EQ(bottom.CornerQuads[3]->GetTransform().LocalPosition(), Vector3(-2, -1.5f, z));
    // The corners were made visible above, so this shows that regenerating hides them again.
    EXPECT_FALSE(bottom.CornerQuads[1]->GetSceneObject().ActiveSelf());
}

TEST_F(BoardShadingTest, ThePlateShowsTheCurrentPicture) {
    StartMainScene();
    BottomController& bottom = *BottomController::ActiveInstance();
    ASSERT_NE(Playground()->CurrentPicture, nullptr);
    EXPECT_EQ(bottom.BottomMaterial->MainTexture().get(), Playground()->CurrentPicture.get());
    auto other = std::make_shared<engine::Texture2D>(2, 2);
    // Assigning the picture is followed by an explicit update of the plate. The check compares
    // pointers, so a copy with equal pixels would fail.
    Playground()->CurrentPicture = other;
    bottom.UpdateCurrentPicture();
    EXPECT_EQ(bottom.BottomMaterial->MainTexture().get(), other.get());
}
