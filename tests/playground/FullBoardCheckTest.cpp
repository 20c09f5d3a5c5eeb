/*
 * Plays levels in which the cells of the board are all taken while two fragments lie in each
 * other's place. The fixture lays columns 2, 3 and 4 home, and each test then swaps columns 0 and
 * 1, so the put-down of fragment 100 fills the board. The first test follows the notice and the
 * shake until both have ended; the second undoes the swap and expects the level to complete.
 */
#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "playground/FragmentShake.h"
#include "playground/PlaygroundController.h"
#include "shell/BoardNoticeController.h"

using engine::Vector3;

namespace {

// Five columns; columns 0 and 1 have the same shape.
const char* kFiveColumns = "5\n0|1|2|3|4\n100|101|102|103|104\n200|201|202|203|204\n300|301|302|303|304\n"
                           "400|401|402|403|404\n-4|-8\n-2|-8\n0|-8\n2|-8\n4|-8\n";

class FullBoardCheckTest : public PlayTest {
protected:
    void PlaceColumnsTwoToFourHome() {
        StartLevel(kFiveColumns);
        for (int column : {2, 3, 4})
            DragTileTo(column * 100, CellCentre(column, 0));
    }
    bool NoticeShown() const { return BoardNoticeController::ActiveInstance()->NoticeShown(); }
    static bool Shaking(FragmentController* fragment) {
        // A fragment without this component counts as not shaking.
        const FragmentShake* shake = fragment->GetComponent<FragmentShake>();
        return shake && shake->IsShaking();
    }
};

} // namespace

TEST_F(FullBoardCheckTest, AFullWrongBoardSaysSoAndShakesOnlyTheMisplacedFragments) {
    PlaceColumnsTwoToFourHome();
    DragTileTo(0, CellCentre(1, 0));
    EXPECT_FALSE(NoticeShown()) << "a board with an empty column is not full";
    DragTileTo(100, CellCentre(0, 0));

    EXPECT_FALSE(Playground().LevelIsComplete());
    EXPECT_TRUE(NoticeShown());
    EXPECT_TRUE(Shaking(FragmentOf(0)));
    EXPECT_TRUE(Shaking(FragmentOf(100)));
    for (int column : {2, 3, 4})
        EXPECT_FALSE(Shaking(FragmentOf(column * 100))) << column;

    // The shake moves the fragment sideways, then leaves it exactly on its cells.
    const float restX = FragmentOf(0)->GetTransform().Position().x;
    bool moved = false;
    // The frames run one at a time because the shake ends where it began: a single look at the end
    // would miss the movement.
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        moved |= FragmentOf(0)->GetTransform().Position().x != restX;
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(Shaking(FragmentOf(0)));
    EXPECT_EQ(FragmentOf(0)->GetTransform().Position().x, restX);
    // Hashes are column times 100 plus row, so 100 is the bottom cell of column 1, where the drag
    // left tile 0.
    EXPECT_EQ(Tile(0)->CurrentBoardHash(), 100);
    EXPECT_FALSE(Playground().LevelIsComplete());

    Frames(200);
    EXPECT_FALSE(NoticeShown()) << "the notice hides itself after a few seconds";
}

TEST_F(FullBoardCheckTest, PuttingTheFragmentsRightCompletesAndHidesTheNotice) {
    PlaceColumnsTwoToFourHome();
    DragTileTo(0, CellCentre(1, 0));
    DragTileTo(100, CellCentre(0, 0));
    ASSERT_TRUE(NoticeShown());
    // Picked up mid-shake, the fragment goes where the finger takes it.
    DragTileTo(100, CellCentre(0, -6));
    EXPECT_EQ(FragmentOf(100)->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    EXPECT_FALSE(Shaking(FragmentOf(100)));
    // Fragment 0 goes first: fragment 100 has left column 0, but column 1 stays taken until
    // fragment 0 leaves it.
    DragTileTo(0, CellCentre(0, 0));
    DragTileTo(100, CellCentre(1, 0));
    EXPECT_TRUE(Playground().LevelIsComplete());
    Frames(1);
    EXPECT_FALSE(NoticeShown());
}
