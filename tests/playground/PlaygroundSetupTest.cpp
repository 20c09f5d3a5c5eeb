/*
 * Starts the main scene from small level files and checks the board and fragments it builds,
 * without a single touch. Each test writes its file or changes the settings first, because the
 * scene reads them as it starts, and then looks at the active playground. The expected places are
 * worked out from the stored numbers, the 0.7 scale of waiting fragments and the shape of the
 * screen. Bad input is covered too: it must end in one logged error and no fragments.
 */
#include "support/GameSceneTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/physics/BoxCollider.h"
#include "playground/LevelSerializationSystem.h"
#include "playground/PlaygroundController.h"

using engine::Vector3;

namespace {

// Two fragments on a 5 × 5 board: the left column, and the rest of the bottom row.
const char* kTwoFragments = "2\n0|1|2|3|4\n100|200|300|400\n-1|-8\n2|-10\n";

class PlaygroundSetupTest : public GameSceneTest {
protected:
    // Looked up on each call, so a test that resets the engine and starts again gets the new
    // scene's playground.
    PlaygroundController* Playground() { return PlaygroundController::ActiveInstance(); }
    // The local position the reader gives fragment k before the layout steps move it.
    static Vector3 Stored(float x, float y) { return Vector3(x, y, 0) * 0.7f; }
};

} // namespace

TEST_F(PlaygroundSetupTest, BoardTilesAndRectangle) {
    // A count of 0 is a valid file: the board is built with its 25 tiles and no fragment.
    WriteAsset("levels/level_01.txt", "0\n");
    StartMainScene();
    PlaygroundController* playground = Playground();
    auto tiles = playground->BoardTiles();
    ASSERT_EQ(tiles.size(), 25u);
    EXPECT_EQ(tiles.front()->FinalBoardHash(), 0);
    EXPECT_EQ(tiles.back()->FinalBoardHash(), 404);
    EXPECT_EQ(playground->TileAt(0)->GetTransform().Position(), Vector3(-2, -2, 0));
    EXPECT_EQ(playground->TileAt(404)->GetTransform().Position(), Vector3(2, 2, 0));
    // The outer tiles are centred on ±2 and a cell is 1 wide, so the edges lie half a cell further
    // out, at ±2.5.
    EXPECT_EQ(playground->BoardMinWorldCoords, Vector3(-2.5f, -2.5f, 0));
    EXPECT_EQ(playground->BoardMaxWorldCoords, Vector3(2.5f, 2.5f, 0));
    EXPECT_EQ(playground->FragmentsCount(), 0);
}

TEST_F(PlaygroundSetupTest, RegeneratingTwiceLeavesOneBoardAndNoFragment) {
    WriteAsset("levels/level_01.txt", kTwoFragments);
    StartMainScene();
    Playground()->RegeneratePlayground();
    Playground()->RegeneratePlayground();
    // The root's children are counted after a frame, so that objects removed only as a frame runs
    // are no longer among them.
    Frames(1);
    EXPECT_EQ(Playground()->PuzzleRoot->GetTransform().ChildCount(), 25);
    EXPECT_EQ(Playground()->BoardTiles().size(), 25u);
    EXPECT_EQ(Playground()->FragmentsCount(), 0);
}

TEST_F(PlaygroundSetupTest, FragmentsStartBesideTheBoardAtTheirStoredPlaces) {
    WriteAsset("levels/level_01.txt", kTwoFragments);
    StartMainScene();
    auto fragments = Playground()->Fragments();
    ASSERT_EQ(fragments.size(), 2u);
    for (auto* fragment : fragments) {
        EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
        EXPECT_EQ(fragment->GetTransform().LocalScale(), Vector3(0.7f, 0.7f, 0.7f));
    }
    // The left column's home cells centre on x = −2; stored −1 puts it at 0.7 × (−1 − 2), and the
    // 540 × 960 screen (aspect 0.5625 > 0.55625) spreads it by 1.15.
    EXPECT_NEAR(fragments[0]->GetTransform().LocalPosition().x, 0.7f * -3 * 1.15f, 1e-4f);
    // Render priority: the second fragment lies one depth step nearer the camera.
    EXPECT_FLOAT_EQ(fragments[0]->GetTransform().Position().z, 0);
    // Only the depth differs by rank: a smaller z is nearer the camera, so the second fragment is
    // drawn over the first.
    EXPECT_FLOAT_EQ(fragments[1]->GetTransform().Position().z, -0.003f);
}

TEST_F(PlaygroundSetupTest, WideScreensSpreadTheFragments) {
    struct Case {
        int Width, Height;
        float Factor;
    };
    // The aspects are 0.5625, 0.5 and 0.55625. The last one sits exactly on the limit and is not
    // spread, so the comparison has to be strict. The column is expected at 0.7 × −3 = −2.1, or at
    // −2.415 with the factor 1.15.
    const Case cases[] = {{1080, 1920, 1.15f}, {720, 1440, 1.0f}, {89, 160, 1.0f}};
    for (const Case& c : cases) {
        ResetEngine();
        // The size must be set before the scene starts, as the spread is applied while the level
        // is laid out.
        engine::Screen::SetSize(c.Width, c.Height);
        WriteAsset("levels/level_01.txt", kTwoFragments);
        StartMainScene();
        FragmentController* column = Playground()->Fragments()[0];
        EXPECT_NEAR(column->GetTransform().LocalPosition().x, 0.7f * -3 * c.Factor, 1e-4f)
            << c.Width << "x" << c.Height;
    }
}

TEST_F(PlaygroundSetupTest, TheFragmentsMiddleLandsAtTheirScreenHeight) {
    // Five columns, stacked at different heights; together they hold every tile.
    WriteAsset("levels/level_01.txt",
               "5\n0|1|2|3|4\n100|101|102|103|104\n200|201|202|203|204\n"
               "300|301|302|303|304\n400|401|402|403|404\n0|-8\n0|-9\n0|-10\n0|-11\n0|-12\n");
    StartMainScene();
    // The extremes start far outside the scene, so the first tile replaces both. Tile centres are
    // enough for the middle: the half tile missing at the top and the one at the bottom cancel
    // out.
    float minY = 1e9f, maxY = -1e9f;
    for (PuzzleTile* tile : Playground()->BoardTiles()) {
        minY = std::min(minY, tile->GetTransform().Position().y);
        maxY = std::max(maxY, tile->GetTransform().Position().y);
    }
    float target = Playground()->MainCamera->ViewportToWorldPoint({0, 1 - 0.77f, 0}).y;
    EXPECT_NEAR((minY + maxY) * 0.5f, target, 1e-4f);
}

TEST_F(PlaygroundSetupTest, GamePlacementScalesStoredPositionsAndWidensColliders) {
    WriteAsset("levels/level_01.txt", "0\n");
    StartMainScene();
    // Hands the reader a count, one list of cells and one position directly, past the level file.
    // The stored (10, −5) becomes 0.7 × that, (7, −3.5); the 1.15 spread of this screen would have
    // given x = 8.05, so it is not applied here.
    LevelSerializationSystem::ActiveInstance()->DeserializeCurrentLevel(
        {"1", "0|1|2|3|4|100|200|300|400|101|102|103|104|201|202|203|204|301|302|303|304|401|402|403|404",
         "10|-5"},
        false);
    FragmentController* fragment = Playground()->Fragments()[0];
    EXPECT_EQ(fragment->GetTransform().LocalPosition(), Vector3(7, -3.5f, 0));
    EXPECT_EQ(fragment->GetTransform().LocalScale(), Vector3(0.7f, 0.7f, 0.7f));
    auto colliders = fragment->GetSceneObject().GetComponentsInChildren<engine::BoxCollider>();
    ASSERT_EQ(colliders.size(), 25u);
    // The collider is a quarter larger than the configured tile size, while the fragment itself
    // keeps its 0.7 scale.
    EXPECT_EQ(colliders[0]->Size, m_GameAssets.MainScene.TileColliderSize * 1.25f);
}

TEST_F(PlaygroundSetupTest, BrokenLevelFilesLogOneErrorAndLeaveAnEmptyBoard) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {
        {"2\n0|1\n100|101\n-1.5|0.25\n", "line"},
        {"1\n0|x\n1|1\n", "line 2"},
        {"-1\n", "line 1"},
        {"1\n0\n1\n", "line 3"},
        {"1\n0|999\n1|1\n", "line 2"},
        {"2\n0|1\n1|2\n1|1\n2|2\n", "line 3"},
    };
    for (const Case& c : cases) {
        ResetEngine();
        m_Log.Clear();
        WriteAsset("levels/level_01.txt", c.Text);
        StartMainScene();
        // One error in total, and one each with the file's name and the expected text, means a
        // single message carries both.
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Error), 1) << c.Text;
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "levels/level_01.txt"), 1) << c.Text;
        EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, c.Expected), 1) << c.Text;
        EXPECT_EQ(Playground()->FragmentsCount(), 0) << c.Text;
        EXPECT_EQ(Playground()->BoardTiles().size(), 25u) << c.Text;
    }
}

TEST_F(PlaygroundSetupTest, AFileNameOutsideTheAssetsIsRefused) {
    // The settings are shared, so a copy is changed and put in their place before the start.
    auto levels = std::make_shared<LevelListSettings>(*m_GameAssets.Levels);
    levels->DataPathPrefix = "../";
    m_GameAssets.Levels = levels;
    StartMainScene();
    EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "refused"), 1);
    EXPECT_EQ(Playground()->FragmentsCount(), 0);
}

TEST_F(PlaygroundSetupTest, CreationModeBuildsAnEmptyBoardOfFreeTiles) {
    m_GameAssets.MainScene.CreationMode = true;
    // The file does hold two fragments, so an empty result shows that the mode, not the data,
    // keeps them out.
    WriteAsset("levels/level_01.txt", kTwoFragments);
    StartMainScene();
    EXPECT_EQ(Playground()->FragmentsCount(), 0);
    for (PuzzleTile* tile : Playground()->BoardTiles())
        EXPECT_EQ(tile->InFragment(), nullptr);
}
