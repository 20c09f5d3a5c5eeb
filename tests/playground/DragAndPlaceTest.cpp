/*
 * Plays out drags with simulated pointer events and checks where a released fragment ends up:
 * snapped onto the board, sent back to where it was picked up, or left beside the board at a
 * smaller scale. A drag presses on a tile, moves until that tile is over the target and releases;
 * the tests then read the fragment's status, position and scale and the sound requests gathered in
 * m_Requests. Level and requests last through a test, so cases that need a clean start reset the
 * engine and start the level again. Further tests cover draw order, drag sounds, the lift on
 * phones and zoom.
 */
#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceKind.h"
#include "playground/PlaygroundController.h"
#include "support/FourFragmentLevel.h"

#include <algorithm>
#include <functional>

using engine::Vector3;

namespace {

// Each stands for a fragment by the board hash of one of its tiles, column times 100 plus row: 400
// is column 4, row 0. That tile is also the one the pointer takes hold of.
constexpr int A = 0, B = 400, C = 200;

// Off the centre of a cell by less than half a cell: a put-down snaps it back to the centre.
const Vector3 kSloppy{0.3f, -0.2f, 0};

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// PlaceHome is public because the release table's lambdas call it through a DragAndPlaceTest
// reference. The test body is a class derived from this one, and C++ doesn't let it reach a
// protected member through a reference to the base.
class DragAndPlaceTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // A fixed seed makes whatever is drawn from the engine's generator the same on each run,
        // so the checks that two pitches differ can't fail by chance now and then.
        engine::Random::Seed(7);
        StartLevel(kFourFragments);
    }

public:
    // Puts a fragment on its home cells.
    void PlaceHome(int hash) {
        int x = hash / 100, y = hash % 100;
        DragTileTo(hash, CellCentre(x, y));
    }
};

} // namespace

TEST_F(DragAndPlaceTest, ReleaseTable) {
    enum class Outcome { OnBoard, SentBack, Beside };
    struct Case {
        const char* Name;
        std::function<void(DragAndPlaceTest&)> Before;
        int Handle;
        Vector3 Target;
        Outcome Expected;
    };
    // The target is where the held tile goes; the rest of the fragment follows. B at column 2, row
    // 0 covers 200 to 204 and meets C on 200. A is two cells wide, so at column 4 its other half
    // would need a column 5, past the last one.
    const Case cases[] = {
        {"all tiles over free cells", nullptr, A, CellCentre(2, 2) + kSloppy, Outcome::OnBoard},
        {"one tile over a taken cell", [](DragAndPlaceTest& t) { t.PlaceHome(C); }, B,
         CellCentre(2, 0) + kSloppy, Outcome::SentBack},
        {"a column hanging over the edge", nullptr, A, CellCentre(4, 0), Outcome::SentBack},
        {"wholly beside the board, over another fragment", nullptr, A, Vector3(0.1f, -5.5f, 0),
         Outcome::Beside},
        {"back over its own former cells", [](DragAndPlaceTest& t) { t.PlaceHome(A); }, A,
         CellCentre(0, 0) + kSloppy, Outcome::OnBoard},
        {"sent back onto the board it came from",
         [](DragAndPlaceTest& t) {
             // A lies on its home cells and C on 200. Dragged one column to the right, A would
             // cover columns 1 and 2 and meet C, so it has to return to the board, not to its
             // place beside it.
             t.PlaceHome(A);
             t.PlaceHome(C);
         },
         A, CellCentre(1, 0), Outcome::SentBack},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh level, so a fragment placed by an earlier row can't block
        // a cell in a later one.
        ResetEngine();
        engine::Input::Reset();
        m_Requests.clear();
        StartLevel(kFourFragments);
        if (c.Before)
            c.Before(*this);
        FragmentController* fragment = FragmentOf(c.Handle);
        // Position, scale and status are taken before the press, because picking a fragment up may
        // change them and a fragment sent back must have all three again.
        Vector3 pickedAt = fragment->GetTransform().Position();
        Vector3 scaleBefore = fragment->GetTransform().LocalScale();
        PuzzleStatus statusBefore = fragment->PuzzleStatus();
        Vector3 pointer = PickUpAndMove(c.Handle, c.Target);
        Vector3 releasedAt = fragment->GetTransform().Position();
        // Drops the sounds of the pick-up and the drag, so that the counts below are those of the
        // release alone.
        m_Requests.clear();
        Up(pointer);

        EXPECT_EQ(Playground().ActiveFragment(), nullptr) << c.Name;
        EXPECT_EQ(CountStops(), 1) << c.Name;
        const AudioSettings& s = Sounds();
        switch (c.Expected) {
        case Outcome::OnBoard:
            EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOnBoard) << c.Name;
            EXPECT_TRUE(Playground().IsOnBoard(fragment)) << c.Name;
            EXPECT_EQ(fragment->GetTransform().LocalScale(), Vector3::One()) << c.Name;
            // Unzoomed cell centres lie on whole coordinates, so rounding the target gives the
            // expected one: 0.3 and -0.2 off the middle cell both round to 0. The snap leaves the
            // depth as it was at the release.
            ExpectNear(Tile(c.Handle)->GetTransform().Position(),
                       {std::round(c.Target.x), std::round(c.Target.y), releasedAt.z}, c.Name);
            EXPECT_EQ(CountSounds(s.PlacedOnBoard), 1) << c.Name;
            EXPECT_EQ(CountSounds(s.WrongPlacement), 0) << c.Name;
            break;
        case Outcome::SentBack:
            ExpectNear(fragment->GetTransform().Position(), pickedAt, c.Name);
            EXPECT_EQ(fragment->GetTransform().LocalScale(), scaleBefore) << c.Name;
            EXPECT_EQ(fragment->PuzzleStatus(), statusBefore) << c.Name;
            EXPECT_EQ(Playground().IsOnBoard(fragment), statusBefore == PuzzleStatus::LayingOnBoard)
                << c.Name;
            EXPECT_EQ(CountSounds(s.WrongPlacement), 2) << c.Name;
            EXPECT_EQ(CountSounds(s.PlacedOnBoard) + CountSounds(s.PlacedOutsideBoard), 0) << c.Name;
            break;
        case Outcome::Beside:
            ExpectNear(fragment->GetTransform().Position(), releasedAt, c.Name);
            EXPECT_EQ(fragment->GetTransform().LocalScale(), Vector3(0.7f, 0.7f, 0.7f)) << c.Name;
            EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard) << c.Name;
            EXPECT_FALSE(Playground().IsOnBoard(fragment)) << c.Name;
            EXPECT_EQ(CountSounds(s.PlacedOutsideBoard), 1) << c.Name;
            EXPECT_EQ(CountSounds(s.WrongPlacement), 0) << c.Name;
            break;
        }
    }
}

TEST_F(DragAndPlaceTest, PickingUpMovesAFragmentToTheEndOfTheRenderPriority) {
    // Two columns on the left, one in the middle, two on the right.
    ResetEngine();
    // SetUp has already started the four-fragment level, which must be gone before this one
    // starts.
    engine::Input::Reset();
    StartLevel(
        "3\n0|1|2|3|4|100|101|102|103|104\n200|201|202|203|204\n300|301|302|303|304|400|401|402|403|404\n"
        "-3|-8\n0|-8\n3|-8\n");
    FragmentController *a = FragmentOf(0), *b = FragmentOf(200), *c = FragmentOf(300);
    ASSERT_EQ(Playground().FragmentRenderPriority(), (std::vector<FragmentController*>{a, b, c}));
    // Each pick-up takes a fragment out of the order and appends it: a b c becomes b c a, then c a
    // b, then c b a. Up comes first to end the hold of the round before, so the last fragment is
    // still held at the checks.
    for (int hash : {0, 200, 0}) {
        Vector3 at = Tile(hash)->GetTransform().Position();
        Up(at);
        Down(at);
    }
    EXPECT_EQ(Playground().FragmentRenderPriority(), (std::vector<FragmentController*>{c, b, a}));
    // Depth follows the place in the order, -0.003 for each step: 0, -0.003 and -0.006.
    EXPECT_FLOAT_EQ(c->GetTransform().Position().z, 0);
    EXPECT_FLOAT_EQ(b->GetTransform().Position().z, -0.003f);
    EXPECT_FLOAT_EQ(a->GetTransform().Position().z, -0.006f);
}

TEST_F(DragAndPlaceTest, EachEventRequestsItsSoundAtItsPitch) {
    const AudioSettings& s = Sounds();
    // Each round picks the fragment up twice and puts it down once on the board and once beside
    // it, so four rounds give 8 pick-ups, 8 stops and 4 sounds of each placement.
    for (int round = 0; round < 4; ++round) {
        DragTileTo(A, CellCentre(2, 2));
        DragTileTo(A, Vector3(0.1f, -5.5f, 0));
    }
    auto pickUps = Pitches(s.DragStart);
    auto onBoard = Pitches(s.PlacedOnBoard);
    auto beside = Pitches(s.PlacedOutsideBoard);
    ASSERT_EQ(pickUps.size(), 8u);
    ASSERT_EQ(onBoard.size(), 4u);
    ASSERT_EQ(beside.size(), 4u);
    EXPECT_EQ(CountStops(), 8);
    for (float pitch : pickUps) {
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.1f);
    }
    for (float pitch : onBoard) {
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.1f);
    }
    for (float pitch : beside)
        EXPECT_EQ(pitch, 1);
    // The pitches are drawn, not fixed.
    EXPECT_NE(pickUps[0], pickUps[1]);
    EXPECT_NE(onBoard[0], onBoard[1]);
    // How many drag sounds come up depends on the cells crossed and the time between them, so only
    // their pitch range is checked here, which is narrower than that of the other drawn pitches.
    for (const auto& request : m_Requests)
        if (request.Set == &s.DragOnBoard || request.Set == &s.DragOutsideBoard) {
            EXPECT_GE(request.Pitch, 0.95f);
            EXPECT_LE(request.Pitch, 1.05f);
        }
}

TEST_F(DragAndPlaceTest, OneDragSoundPerInterval) {
    const AudioSettings& s = Sounds();
    ASSERT_FLOAT_EQ(s.NextDragSoundInterval, 0.1f);
    auto dragSounds = [&] { return CountSounds(s.DragOnBoard) + CountSounds(s.DragOutsideBoard); };
    // Five new cells in five frames of 16 ms: one sound, the first.
    Vector3 press = Tile(C)->GetTransform().Position();
    Down(press);
    // Measured after the press, so that a shift of the fragment on being picked up is already
    // counted in.
    Vector3 shift = CellCentre(0, 2) - Tile(C)->GetTransform().Position();
    for (int x = 0; x < 5; ++x)
        Move(press + shift + Vector3(static_cast<float>(x), 0, 0));
    // Five frames take 80 ms, less than the interval of 100 ms, so the four later cells stay
    // silent.
    EXPECT_EQ(dragSounds(), 1);
    // Still over the same cells: nothing new to sound even after the pause.
    Frames(7);
    EXPECT_EQ(dragSounds(), 1);
    // One row up is a new cell, and with the seven idle frames, 112 ms, the interval has run out,
    // so this move sounds.
    Move(press + shift + Vector3(4, 1, 0));
    EXPECT_EQ(dragSounds(), 2);
    EXPECT_EQ(CountSounds(s.DragOnBoard), 1);
}

TEST_F(DragAndPlaceTest, OnAPhoneAFragmentFromBesideTheBoardIsHeldAboveTheFinger) {
    engine::DeviceKind::SimulateMobilePlatform(true);
    PlaceHome(C);
    struct Case {
        int Hash;
        float Lift;
    };
    // A still lies beside the board and is raised by 0.6; C was placed on the board above and
    // stays level with the finger.
    for (Case c : {Case{A, 0.6f}, Case{C, 0}}) {
        FragmentController* fragment = FragmentOf(c.Hash);
        Vector3 before = fragment->GetTransform().Position();
        Down(Tile(c.Hash)->GetTransform().Position());
        Vector3 after = fragment->GetTransform().Position();
        EXPECT_NEAR(after.x, before.x, 1e-4f) << c.Hash;
        EXPECT_NEAR(after.y - before.y, c.Lift, 1e-4f) << c.Hash;
        Up(Tile(c.Hash)->GetTransform().Position());
    }
    // Ends the simulation, so that it isn't left on for whatever runs next in the same process.
    engine::DeviceKind::SimulateMobilePlatform(std::nullopt);
}

TEST_F(DragAndPlaceTest, ZoomAddsToTheStartScaleWithinLimits) {
    struct Case {
        float Factor, Scale;
    };
    // The factor is added to the scale at the start of the zoom, here 1, and the sum is clamped: 1
    // - 0.9 = 0.1 is raised to 0.2, 1 + 5 = 6 is cut to 3, and 1 + 0.5 = 1.5 stands.
    for (Case c : {Case{-0.9f, 0.2f}, Case{5, 3}, Case{0.5f, 1.5f}}) {
        // Set back before OnZoomStart, which takes the current scale as its base; otherwise each
        // case would add to the result of the one before.
        Playground().GetTransform().SetLocalScale(Vector3::One());
        Playground().OnZoomStart();
        Playground().OnZoom(c.Factor);
        EXPECT_FLOAT_EQ(Playground().GetTransform().LocalScale().x, c.Scale) << c.Factor;
        // The board rectangle follows the zoomed board.
        EXPECT_FLOAT_EQ(Playground().BoardMinWorldCoords.x, -2.5f * c.Scale) << c.Factor;
        EXPECT_FLOAT_EQ(Playground().BoardMaxWorldCoords.y, 2.5f * c.Scale) << c.Factor;
    }
}

TEST_F(DragAndPlaceTest, AZoomedBoardTakesFragmentsOnItsZoomedCells) {
    Playground().OnZoomStart();
    Playground().OnZoom(0.5f);
    Vector3 cell = CellCentre(2, 2) * 1.5f;
    // The offset isn't zoomed: 0.3 is only a fifth of a cell 1.5 wide, well within the snap.
    DragTileTo(A, cell + kSloppy);
    EXPECT_EQ(FragmentOf(A)->PuzzleStatus(), PuzzleStatus::LayingOnBoard);
    EXPECT_EQ(Tile(A)->CurrentBoardHash(), 202);
}

// The current cell of a tile is the cell under its centre at every zoom the wheel reaches: each
// fragment dropped on its home cells is taken and the level completes, and a drop off a cell's
// centre by less than half a cell snaps to that cell.
TEST_F(DragAndPlaceTest, AtEveryZoomATileIsOverTheCellUnderItsCentre) {
    // A fresh level has scale 1 and OnZoom adds to it, hence zoom - 1. A failed ASSERT leaves only
    // this lambda, not the test that calls it.
    auto startZoomed = [this](float zoom) {
        ResetEngine();
        engine::Input::Reset();
        StartLevel(kFourFragments);
        Playground().OnZoomStart();
        Playground().OnZoom(zoom - 1);
        ASSERT_FLOAT_EQ(Playground().GetTransform().LocalScale().x, zoom);
    };
    // Both ends of the zoom range are included, as rounding to a cell is most sensitive where
    // cells are smallest.
    for (float zoom : {BoardGeometry::MinZoomScale, 0.39f, 0.5f, 1.0f, BoardGeometry::MaxZoomScale}) {
        startZoomed(zoom);
        for (int hash : {A, B, C, 2}) {
            DragTileTo(hash, CellCentre(hash / 100, hash % 100) * zoom);
            EXPECT_EQ(FragmentOf(hash)->PuzzleStatus(), PuzzleStatus::LayingOnBoard)
                << "zoom " << zoom << ", fragment of " << hash;
        }
        EXPECT_TRUE(Playground().LevelIsComplete()) << "zoom " << zoom;

        // C is one tile, its fragment's pivot on it.
        startZoomed(zoom);
        // Offsets are in cells and scaled by the zoom below. The border lies at 0.5: 0.45 off the
        // centre of column 3 is still 301, while 0.55 to the right is already column 4, so 401.
        const struct {
            float OffX, OffY;
            int Cell;
        } offsets[] = {{0.2f, 0.2f, 301}, {0.45f, -0.45f, 301}, {-0.45f, 0.45f, 301}, {0.55f, 0, 401}};
        for (const auto& o : offsets) {
            // Moved directly, without a drag, so that no snap on release can hide which cell the
            // tile is found over.
            FragmentOf(C)->GetTransform().SetPosition(CellCentre(3, 1) * zoom +
                                                      Vector3(o.OffX, o.OffY, 0) * zoom);
            EXPECT_EQ(Tile(C)->CurrentBoardHash(), o.Cell)
                << "zoom " << zoom << ", off by " << o.OffX << ", " << o.OffY;
        }
    }
}

// Dropped beside the board at the screen's top edge, a fragment shrinks around its pivot; it moves
// the least needed for one tile to lie fully on screen. A drop well inside the screen stays put.
TEST_F(DragAndPlaceTest, AFragmentPutDownBesideTheBoardStaysWithinReach) {
    auto* camera = Playground().MainCamera.Get();
    Vector3 top = camera->ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::Width()) / 2, static_cast<float>(engine::Screen::Height()), 0});
    Vector3 bottom = camera->ScreenToWorldPoint({0, 0, 0});
    // B is the right column, five tiles tall: released with its lowest tile at the very top edge.
    Vector3 pointer = PickUpAndMove(B, Vector3(0, top.y + 0.5f, 0));
    Up(pointer);
    ASSERT_EQ(FragmentOf(B)->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    float lowest = 1e9f, highest = -1e9f;
    for (PuzzleTile* tile : FragmentOf(B)->GetAllTiles()) {
        // The world scale counts, since the fragment has shrunk to 0.7 beside the board: half a
        // tile is 0.35, not 0.5.
        float half = tile->GetTransform().LossyScale().y * 0.5f;
        lowest = std::min(lowest, tile->GetTransform().Position().y - half);
        highest = std::max(highest, tile->GetTransform().Position().y + half);
    }
    // Five tiles of 0.7 are 3.5 tall; with the lowest just inside, 2.8 still stick out above the
    // screen, which is what the next check allows.
    EXPECT_NEAR(lowest, top.y - 0.7f, 1e-3f) << "one tile fully inside, moved no further";
    EXPECT_GT(highest, top.y);

    // Two units in from the lower left corner, where a single tile is wholly visible and needs no
    // correction.
    Vector3 inside{bottom.x + 2, bottom.y + 2, 0};
    pointer = PickUpAndMove(C, inside);
    Vector3 released = FragmentOf(C)->GetTransform().Position();
    Up(pointer);
    ExpectNear(FragmentOf(C)->GetTransform().Position(), released, "a drop on screen");
}
