/*
 * Plays a level of four fragments from the keyboard and checks the focus, the focus ring, the
 * spoken announcements and the undo count along the way. Tab moves the focus over fragments and
 * controls, Return picks up or puts down the focused fragment or presses the focused control, and
 * the arrows carry a held fragment cell by cell. The helpers post a key and run a frame, so the
 * state can be read right after each call. Some tests mix in touches and the mouse, since these
 * share the same fragments, undo steps and announcements.
 */
#include "playground/PlayTest.h"

#include "app/MainSceneUI.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/ScreenReader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/OutlineGraphic.h"
#include "engine/ui/Selectable.h"
#include "playground/InputManager.h"
#include "playground/KeyboardPlay.h"
#include "playground/PicturePreview.h"
#include "playground/PlaygroundController.h"
#include "support/FourFragmentLevel.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using engine::InputEvent;
using engine::KeyCode;
using engine::KeyModifiers;
using engine::ScreenReader;
using engine::Vector3;

namespace {

class KeyboardPlayTest : public PlayTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because starting a level builds on what it prepares.
        PlayTest::SetUp();
        StartLevel(kFourFragments);
    }
    static KeyboardPlay& Keys() { return *KeyboardPlay::ActiveInstance(); }
    static void Press(KeyCode key, KeyModifiers modifiers = KeyModifiers::None) {
        engine::Input::Post(InputEvent::KeyPress(key, modifiers));
        Frames(1);
    }
    // Zero times presses nothing, so a carry along an axis that already fits needs no special
    // case.
    static void Repeat(KeyCode key, int times) {
        for (int i = 0; i < times; ++i)
            Press(key);
    }
    // The name of the focused control's object, or "" when a fragment or nothing has the focus.
    static std::string FocusedName() {
        const engine::Selectable* control = Keys().FocusedControl();
        return control ? control->GetSceneObject().Name() : std::string();
    }
    // Tabs until the named control has the focus; false when a round of the order does not reach it.
    static bool TabTo(const std::string& name) {
        // Tab is pressed before the name is compared. A control that already has the focus is
        // therefore found only after a full round, and the limit of 30 ends the search for a name
        // that is not in the order.
        for (int i = 0; i < 30; ++i) {
            Press(KeyCode::Tab);
            if (FocusedName() == name)
                return true;
        }
        return false;
    }
    // Picks up the focused fragment, carries its first tile home by the arrows and puts it down.
    void CarryFocusedHome() {
        // The pointer is kept because the put-down at the end moves the focus on to another
        // fragment.
        FragmentController* fragment = Keys().FocusedFragment();
        ASSERT_NE(fragment, nullptr);
        Press(KeyCode::Return);
        ASSERT_EQ(Playground().ActiveFragment(), fragment);
        const PuzzleTile& first = *fragment->GetAllTiles().front();
        int x = 0, y = 0;
        // The position is read after the pick-up, which itself sets the fragment on free cells of
        // the board. The square, for example, starts in the top left corner with tile 0 on column
        // 0, row 3, and needs three presses of the down arrow to reach row 0.
        first.GetCurrentPosition(x, y);
        Repeat(x < first.FinalBoardX ? KeyCode::RightArrow : KeyCode::LeftArrow,
               std::abs(first.FinalBoardX - x));
        Repeat(y < first.FinalBoardY ? KeyCode::UpArrow : KeyCode::DownArrow,
               std::abs(first.FinalBoardY - y));
        // Checked while the fragment is still held, so a wrong carry shows here and not as a
        // refused put-down.
        EXPECT_EQ(first.CurrentBoardHash(), first.FinalBoardHash());
        Press(KeyCode::Return);
    }
};

} // namespace

TEST_F(KeyboardPlayTest, ALevelIsCompletedByKeysAlone) {
    Press(KeyCode::Tab);
    EXPECT_EQ(Keys().FocusedFragment(), FragmentOf(0)) << "the first fragment beside the board";
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Fragment 1 of 4, beside the board");
    std::vector<FragmentController*> placed;
    // No Tab is pressed inside the loop: each round relies on the put-down before it to have moved
    // the focus.
    for (int round = 0; round < 4; ++round) {
        FragmentController* fragment = Keys().FocusedFragment();
        ASSERT_NE(fragment, nullptr) << round;
        // Each put-down adds one undo step, so the count equals the number of rounds finished.
        EXPECT_EQ(Playground().UndoablePutDowns(), static_cast<size_t>(round));
        CarryFocusedHome();
        EXPECT_EQ(fragment->PuzzleStatus(), PuzzleStatus::LayingOnBoard) << round;
        EXPECT_EQ(Playground().ActiveFragment(), nullptr);
        placed.push_back(fragment);
    }
    EXPECT_EQ(placed, (std::vector<FragmentController*>{FragmentOf(0), FragmentOf(400), FragmentOf(200),
                                                        FragmentOf(2)}))
        << "each put-down hands the focus to the next fragment beside the board";
    EXPECT_TRUE(Playground().LevelIsComplete());
    EXPECT_EQ(CountSounds(Sounds().GameWon), 1);
    // Four fragments are put down but only three make this sound; the last one completes the level
    // and plays the winning sound instead.
    EXPECT_EQ(CountSounds(Sounds().PlacedOnBoard), 3);
    EXPECT_EQ(CountSounds(Sounds().DragStart), 4);
    EXPECT_EQ(CountSounds(Sounds().WrongPlacement), 0);
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Fragment 4 of 4 on the board; the picture is whole!");
    Frames(1);
    EXPECT_EQ(FocusedName(), MainSceneUI::kNextLevelButton) << "the end panel takes the focus";
    EXPECT_FALSE(Keys().Ring->Segments().empty());
}

TEST_F(KeyboardPlayTest, EachPickUpAndPutDownIsAnnounced) {
    Press(KeyCode::Tab);
    Press(KeyCode::Return);
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Fragment 1 of 4 picked up");
    // No arrow is pressed in between, so the fragment is put down where the pick-up had set it.
    Press(KeyCode::Return);
    // The first place from the top left on free cells is not the fragment's home.
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Fragment 1 of 4 on the board; 0 of 25 tiles home");
    // A drag is announced the same way.
    DragTileTo(400, CellCentre(4, 0));
    // The column at the right edge brings its five tiles home; the square still adds none.
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Fragment 2 of 4 on the board; 5 of 25 tiles home");
    // Four cells below row 0 is off the board, so the count of tiles at home stays at 5.
    DragTileTo(200, CellCentre(2, 0) + Vector3(0, -4, 0));
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Fragment 3 of 4 beside the board; 5 of 25 tiles home");
    // A tap that selects is told once, as its press picks the fragment up; the tap that puts it down
    // is told as a put-down.
    const int before = ScreenReader::Announcements();
    const Vector3 single = Tile(200)->GetTransform().Position();
    Down(single);
    Up(single);
    // Press and release together make one announcement. A second one on the release would repeat
    // the same news.
    EXPECT_EQ(ScreenReader::Announcements(), before + 1);
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Fragment 3 of 4 picked up");
    Down(CellCentre(2, 0));
    Up(CellCentre(2, 0));
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Fragment 3 of 4 on the board; 6 of 25 tiles home");
}

TEST_F(KeyboardPlayTest, EscapeAndAPutDownOverATakenCellSendTheFragmentBack) {
    FragmentController* square = FragmentOf(0);
    const Vector3 start = square->GetTransform().Position();
    Press(KeyCode::Tab);
    Press(KeyCode::Return);
    EXPECT_EQ(square->GetTransform().LocalScale().x, 1) << "over the board at board size";
    // Nine presses are more than the five cells of a side, so the fragment reaches the edge from
    // any place and the surplus presses must have no effect.
    Repeat(KeyCode::LeftArrow, 9);
    Repeat(KeyCode::DownArrow, 9);
    EXPECT_EQ(Tile(0)->CurrentBoardHash(), 0) << "the arrows stop at the board's edge";
    Press(KeyCode::Escape);
    EXPECT_EQ(square->GetTransform().Position(), start);
    EXPECT_EQ(square->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    // One send-back brings the count of this sound to 2, and the second one further down brings it
    // to 4.
    EXPECT_EQ(CountSounds(Sounds().WrongPlacement), 2);
    EXPECT_EQ(Playground().UndoablePutDowns(), 0u);
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Fragment 1 of 4 sent back; 0 of 25 tiles home");
    EXPECT_EQ(Keys().FocusedFragment(), square) << "the focus stays";

    CarryFocusedHome();
    // The single cell, carried onto the square.
    FragmentController* single = FragmentOf(200);
    ASSERT_EQ(Keys().FocusedFragment(), FragmentOf(400));
    Press(KeyCode::Tab);
    ASSERT_EQ(Keys().FocusedFragment(), single);
    Press(KeyCode::Return);
    int x = 0, y = 0;
    Tile(200)->GetCurrentPosition(x, y);
    EXPECT_EQ(Tile(200)->CurrentBoardHash(), 4) << "the first free cell from the top left";
    // From column 0, row 4 this is one step right and four down, ending on cell 100. The carry may
    // pass over taken cells; only the put-down refuses them.
    Repeat(KeyCode::RightArrow, 1 - x);
    Repeat(KeyCode::DownArrow, y);
    EXPECT_EQ(Tile(200)->CurrentBoardHash(), 100);
    Press(KeyCode::Return);
    EXPECT_EQ(single->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    EXPECT_EQ(CountSounds(Sounds().WrongPlacement), 4);
    // The single step belongs to the square. Neither the escape nor the refused put-down left one.
    EXPECT_EQ(Playground().UndoablePutDowns(), 1u);
}

TEST_F(KeyboardPlayTest, TheFocusRingShowsFromTheFirstKeyUntilATouch) {
    const engine::OutlineGraphic& ring = *Keys().Ring;
    Frames(1);
    EXPECT_TRUE(ring.Segments().empty());
    Press(KeyCode::Tab);
    // The 2 x 2 square: two edges on each side.
    EXPECT_EQ(ring.Segments().size(), 8u);
    // The first fragment heads the order, so one step back from it wraps round to the end.
    Press(KeyCode::Tab, KeyModifiers::Shift);
    EXPECT_NE(FocusedName(), "") << "Shift+Tab goes round to the last control";
    // A control is outlined as a plain rectangle, with one segment for each side.
    EXPECT_EQ(ring.Segments().size(), 4u);
    // The touch lands on an empty cell, so it is the touch itself and not a pick-up that ends the
    // use of the keys.
    Down(CellCentre(2, 2));
    Up(CellCentre(2, 2));
    EXPECT_FALSE(Keys().InUse());
    EXPECT_TRUE(ring.Segments().empty());
}

TEST_F(KeyboardPlayTest, TheTopBarAndThePanelsArePressedFromTheKeyboard) {
    ASSERT_TRUE(TabTo("LookButton"));
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Picture");
    Press(KeyCode::Return);
    EXPECT_TRUE(PicturePreview::ActiveInstance()->IsShown());
    // The board rests under the picture: the order holds the buttons alone.
    Press(KeyCode::Tab);
    EXPECT_NE(FocusedName(), "");
    ASSERT_TRUE(TabTo("LookButton"));
    Press(KeyCode::Space);
    EXPECT_FALSE(PicturePreview::ActiveInstance()->IsShown());

    // The options panel takes the focus; Tab goes round its controls alone.
    ASSERT_TRUE(TabTo("OptionsButton"));
    EXPECT_EQ(ScreenReader::LastAnnouncement(), "Options");
    Press(KeyCode::Return);
    // A round of Tab reaches the panel's controls and none of those the dimmed layer covers.
    const auto inPanel = [] {
        const engine::Selectable* control = Keys().FocusedControl();
        // Climbs from the focused control through its parents. With nothing focused the loop does
        // not start and the answer is false.
        for (const engine::Transform* at = control ? &control->GetTransform() : nullptr; at;
             at = at->Parent())
            if (at->Owner().Name() == "OptionsPanel")
                return true;
        return false;
    };
    int inside = 0;
    // Sixteen presses are enough to go round the panel, so a covered button that had stayed in the
    // order would come up. The minimum of 8 below makes sure that the focus was in the panel and
    // not simply nowhere.
    for (int i = 0; i < 16; ++i) {
        inside += inPanel();
        for (const char* covered : {"HintButton", "LookButton", "UndoButton", "OptionsButton"})
            EXPECT_NE(FocusedName(), covered);
        EXPECT_EQ(Keys().FocusedFragment(), nullptr);
        Press(KeyCode::Tab);
    }
    EXPECT_GE(inside, 8);
    ASSERT_TRUE(TabTo("ButtonAudioOn"));
    Press(KeyCode::Return);
    EXPECT_FALSE(AudioManager::Instance()->IsSoundEnabled());
    // Pressing the switch replaces one button by the other. The focus must pass to the new one, or
    // the second Return would not turn the sound on again.
    EXPECT_EQ(FocusedName(), "ButtonAudioOff") << "the switch keeps the focus in its place";
    Press(KeyCode::Return);
    EXPECT_TRUE(AudioManager::Instance()->IsSoundEnabled());
    ASSERT_TRUE(TabTo("DoneButton"));
    Press(KeyCode::Return);
    EXPECT_FALSE(InputManager::ActiveInstance()->IsInputBlocked());
    // With the panel closed the fragments are back in the order, starting with the first.
    Press(KeyCode::Tab);
    EXPECT_EQ(Keys().FocusedFragment(), FragmentOf(0));
}

// A finger holds the picture up while it stays on the button; the mouse switches it on and off.
TEST_F(KeyboardPlayTest, AFingerHoldsThePictureUpAndTheMouseSwitchesIt) {
    engine::Rect look;
    for (const engine::EventSystem::ControlOnScreen& control : engine::EventSystem::ReachableControls())
        if (control.Control->GetSceneObject().Name() == "LookButton")
            look = control.Screen;
    ASSERT_GT(look.width, 0);
    PicturePreview& preview = *PicturePreview::ActiveInstance();
    engine::Input::Post(InputEvent::Down(4, look.Center()));
    Frames(3);
    EXPECT_TRUE(preview.IsShown());
    engine::Input::Post(InputEvent::Up(4, look.Center()));
    Frames(1);
    EXPECT_FALSE(preview.IsShown()) << "released: it fades back";

    // Two full clicks: the first leaves the picture up after the button is released, the second
    // takes it down.
    for (const bool shown : {true, false}) {
        engine::Input::Post(InputEvent::Down(InputEvent::kMousePointer, look.Center()));
        Frames(2);
        engine::Input::Post(InputEvent::Up(InputEvent::kMousePointer, look.Center()));
        Frames(2);
        EXPECT_EQ(preview.IsShown(), shown);
    }
}

// Undo while the keys carry a fragment sends it back first, then takes the last put-down back.
TEST_F(KeyboardPlayTest, UndoWhileCarryingSendsTheCarriedFragmentBackFirst) {
    // This drag leaves the one undo step that the shortcut is to take back after the carried
    // fragment has gone home.
    DragTileTo(0, CellCentre(0, 0));
    Press(KeyCode::Tab);
    ASSERT_EQ(Keys().FocusedFragment(), FragmentOf(400));
    Press(KeyCode::Return);
    Press(KeyCode::Z, KeyModifiers::Control);
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
    EXPECT_EQ(FragmentOf(400)->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    EXPECT_EQ(FragmentOf(0)->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    EXPECT_EQ(Playground().UndoablePutDowns(), 0u);
}
