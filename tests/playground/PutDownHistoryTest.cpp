/*
 * Drags fragments of a four-fragment level and takes the put-downs back, by Ctrl+Z and by calling
 * the playground directly. Put-downs that change something are stacked, and an undo restores the
 * latest one's earlier place, scale and status. The history ends at the level's start and closes
 * once the board is complete.
 */
#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/input/Input.h"
#include "playground/PlaygroundController.h"
#include "support/FourFragmentLevel.h"

using engine::InputEvent;
using engine::Vector3;

namespace {

// Depth is not compared, only the place in the plane.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class PutDownHistoryTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        StartLevel(kFourFragments);
    }
    void CtrlZ() {
        engine::Input::Post(InputEvent::KeyPress(engine::KeyCode::Z, engine::KeyModifiers::Control));
        Frames(1);
    }
};

} // namespace

TEST_F(PutDownHistoryTest, UndoTakesThePutDownsBackOneByOneToTheStart) {
    FragmentController* a = FragmentOf(0);
    const Vector3 start = a->GetTransform().Position();
    const Vector3 startScale = a->GetTransform().LocalScale();
    DragTileTo(0, CellCentre(2, 2));
    const Vector3 firstPlace = a->GetTransform().Position();
    DragTileTo(0, CellCentre(0, 0));
    // A send-back changed nothing and is no step.
    DragTileTo(0, CellCentre(4, 0));
    // Three drags were made, but only the two that landed count.
    EXPECT_EQ(Playground().UndoablePutDowns(), 2u);

    CtrlZ();
    EXPECT_EQ(a->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
    EXPECT_TRUE(Playground().IsOnBoard(a));
    ExpectNear(a->GetTransform().Position(), firstPlace, "back on its first cells");
    // Cell (2, 2) has the number 2 × 100 + 2 = 202; the tile's board cell must be restored along
    // with its position.
    EXPECT_EQ(Tile(0)->CurrentBoardHash(), 202);

    Playground().UndoPutDown();
    EXPECT_EQ(a->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    EXPECT_FALSE(Playground().IsOnBoard(a));
    ExpectNear(a->GetTransform().Position(), start, "back where the level started it");
    EXPECT_EQ(a->GetTransform().LocalScale(), startScale);

    // Both steps are used up, so this call must leave everything as it is.
    Playground().UndoPutDown();
    ExpectNear(a->GetTransform().Position(), start, "nothing before the start");
}

TEST_F(PutDownHistoryTest, UndoNeverPassesACompletion) {
    // Each number is split back into its cell, so 400 goes to (4, 0) and 2 to (0, 2): every
    // fragment lands on its home cells, and the one holding tile 2 completes the board.
    for (int hash : {0, 400, 200, 2})
        DragTileTo(hash, CellCentre(hash / 100, hash % 100));
    ASSERT_TRUE(Playground().LevelIsComplete());
    const Vector3 last = FragmentOf(2)->GetTransform().Position();
    // Both ways to undo are tried, since either could reopen the finished level.
    CtrlZ();
    Playground().UndoPutDown();
    EXPECT_TRUE(Playground().LevelIsComplete());
    EXPECT_EQ(FragmentOf(2)->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
    ExpectNear(FragmentOf(2)->GetTransform().Position(), last, "stays home");
}
