/*
 * Plays a level of four fragments with single taps: one tap on a fragment selects and lifts it,
 * and the next puts it on the board or back where it lay. The fixture starts the level, and its
 * helpers turn world points into a press and a release. The tests then ask the playground for the
 * selection, the fragment's status, the tile's cell and the sounds. The last test drags instead,
 * to show that a drag leaves no selection behind.
 */
#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/input/Input.h"
#include "playground/PlaygroundController.h"
#include "playground/TapPlacement.h"
#include "support/FourFragmentLevel.h"

using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    // The length of the difference puts all three axes under one tolerance. Positions worked out
    // by taking the lift off again need it, since float sums may not come back exactly.
    EXPECT_NEAR((actual - expected).Length(), 0, 1e-4f) << what;
}

class TapPlacementTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        StartLevel(kFourFragments);
    }
    // A press and a release at one point, with a few frames between them and no motion.
    void Tap(Vector3 world) {
        Down(world);
        Frames(3);
        Up(world);
    }
    // A hash is column * 100 + row, so 200 is cell (2, 0) and 2 is cell (0, 2). The first tap
    // selects the fragment wherever it lies now, and the second puts this tile on its own cell.
    void TapTileHome(int hash) {
        Tap(Tile(hash)->GetTransform().Position());
        Tap(CellCentre(hash / 100, hash % 100));
    }
};

} // namespace

TEST_F(TapPlacementTest, ALevelIsCompletedByTapsAlone) {
    for (int hash : {0, 400, 200, 2}) {
        TapTileHome(hash);
        EXPECT_EQ(FragmentOf(hash)->PuzzleStatus(), PuzzleStatus::LayingOnBoard) << hash;
        EXPECT_EQ(Tile(hash)->CurrentBoardHash(), hash);
        EXPECT_EQ(Playground().TapSelectedFragment(), nullptr);
    }
    EXPECT_TRUE(Playground().LevelIsComplete());
    EXPECT_EQ(CountSounds(Sounds().GameWon), 1);
}

TEST_F(TapPlacementTest, ATappedFragmentStandsLiftedUntilTheTapThatPutsItDown) {
    FragmentController* fragment = FragmentOf(0);
    Tap(Tile(0)->GetTransform().Position());
    // The tap's own release is any release: nothing is held.
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
    EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    EXPECT_EQ(Playground().TapSelectedFragment(), fragment);
    // Taken after the tap, so it includes the lift. The comparison below is exact because pointer
    // motion must not touch the fragment at all.
    const Vector3 liftedAt = fragment->GetTransform().Position();
    Move(CellCentre(3, 3));
    Frames(5);
    EXPECT_EQ(fragment->GetTransform().Position(), liftedAt) << "a selected fragment follows nothing";

    // Off the cell's centre on purpose: the tile must still snap to column 2, row 2, which gives
    // hash 202.
    Tap(CellCentre(2, 2) + Vector3(0.3f, -0.2f, 0));
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
    EXPECT_EQ(Playground().TapSelectedFragment(), nullptr);
    EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
    EXPECT_EQ(Tile(0)->CurrentBoardHash(), 202);
    EXPECT_EQ(CountSounds(Sounds().PlacedOnBoard), 1);
}

TEST_F(TapPlacementTest, TappingTheFragmentAgainOrBesideTheBoardPutsItBack) {
    struct Case {
        const char* Name;
        bool FromBoard;
        bool TapBeside;
    };
    const Case cases[] = {{"from beside the board, tapped again", false, false},
                          {"from beside the board, tapped beside", false, true},
                          {"from the board, tapped again", true, false},
                          {"from the board, tapped beside", true, true}};
    for (const Case& c : cases) {
        // Each case needs a level nobody has played and an input state without presses from the
        // case before.
        ResetEngine();
        engine::Input::Reset();
        StartLevel(kFourFragments);
        if (c.FromBoard)
            TapTileHome(0);
        FragmentController* fragment = FragmentOf(0);
        Tap(Tile(0)->GetTransform().Position());
        ASSERT_EQ(Playground().TapSelectedFragment(), fragment) << c.Name;
        // Selecting raised the fragment by kSelectionLift along y, so taking that off gives the
        // place it must return to.
        const Vector3 lying =
            fragment->GetTransform().Position() - Vector3(0, TapPlacement::kSelectionLift, 0);
        const Vector3 scale = fragment->GetTransform().LocalScale();
        // Drops the sounds of the setup taps, so that the count below covers the second tap alone.
        m_Requests.clear();
        // The height 4.5 is beyond the board's edge. The other branch taps tile 1, not tile 0,
        // which was tapped first.
        Tap(c.TapBeside ? Vector3(0, 4.5f, 0) : Tile(1)->GetTransform().Position());

        EXPECT_EQ(Playground().ActiveFragment(), nullptr) << c.Name;
        EXPECT_EQ(Playground().TapSelectedFragment(), nullptr) << c.Name;
        ExpectNear(fragment->GetTransform().Position(), lying, c.Name);
        EXPECT_EQ(fragment->GetTransform().LocalScale(), scale) << c.Name;
        EXPECT_EQ(Playground().IsOnBoard(fragment), c.FromBoard) << c.Name;
        // Putting a fragment back is no failed placement, so it stays silent, unlike the tap onto
        // a taken cell in the next test.
        EXPECT_EQ(CountSounds(Sounds().WrongPlacement), 0) << c.Name;
    }
}

TEST_F(TapPlacementTest, ATapOntoATakenCellSendsTheFragmentBack) {
    // Occupies cell (2, 0) first, so that the later tap there has something to collide with.
    TapTileHome(200);
    FragmentController* fragment = FragmentOf(0);
    Tap(Tile(0)->GetTransform().Position());
    const Vector3 lying = fragment->GetTransform().Position() - Vector3(0, TapPlacement::kSelectionLift, 0);
    m_Requests.clear();
    // Tile 0 on cell (2, 0) lands on the fragment lying there, which the tap does not pick up.
    const Vector3 placed = FragmentOf(200)->GetTransform().Position();
    Tap(CellCentre(2, 0));
    EXPECT_EQ(FragmentOf(200)->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
    ExpectNear(FragmentOf(200)->GetTransform().Position(), placed, "the fragment tapped on");
    EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    ExpectNear(fragment->GetTransform().Position(), lying, "sent back");
    EXPECT_EQ(CountSounds(Sounds().WrongPlacement), 2);
}

TEST_F(TapPlacementTest, ADragSelectsNothingAndStillPutsDownAtItsRelease) {
    DragTileTo(0, CellCentre(0, 0));
    EXPECT_EQ(Playground().TapSelectedFragment(), nullptr);
    EXPECT_EQ(FragmentOf(0)->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
    EXPECT_EQ(Tile(0)->CurrentBoardHash(), 0);
}
