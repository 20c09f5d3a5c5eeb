/*
 * Drives the input manager with posted touches, mouse, wheel and pan events and checks what
 * reaches the playground: which fragment is held, how the view zooms and pans, and when input is
 * ignored. The tests start a level, send pointer events at world positions and then read the
 * active fragment, the playground's transform and the recorded sound requests. A touch that picks
 * up a fragment drags it; touches on empty space move or scale the view instead.
 */
#include "playground/PlayTest.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "playground/InputManager.h"
#include "playground/PlaygroundController.h"
#include "shell/UIManager.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using engine::InputEvent;
using engine::Vector3;

namespace {

// The left column and the rest.
const char* kTwoFragments =
    "2\n0|1|2|3|4\n"
    "100|101|102|103|104|200|201|202|203|204|300|301|302|303|304|400|401|402|403|404\n"
    "-2|-8\n3|-8\n";
// A single fragment holding the whole board.
const char* kOneFragment = "1\n0|1|2|3|4|100|101|102|103|104|200|201|202|203|204|300|301|302|303|304|400|401|"
                           "402|403|404\n0|-8\n";

// Two units above the board at zoom 1, whose top edge is at y = 2.5, while the fragments start far
// below it. At zoom 2 or 3 the point lies over the enlarged board, but still on no fragment.
const Vector3 kEmptySpace{0, 4.5f, 0};

// Compares axis by axis, so a failure shows which coordinate is off; the text tells apart several
// checks within one test.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class InputManagerTest : public PlayTest {
protected:
    InputManager& Manager() { return *InputManager::ActiveInstance(); }
    FragmentController* Column() { return FragmentOf(0); }
};

} // namespace

TEST_F(InputManagerTest, BlockReasonsCountOnce) {
    StartLevel(kTwoFragments);
    // Ending a block that was not started must leave no trace, such as a negative count that would
    // swallow the next start.
    Manager().StopBlockingInput("options");
    EXPECT_FALSE(Manager().IsInputBlocked());
    Manager().StartBlockingInput("options");
    Manager().StartBlockingInput("options");
    Manager().StartBlockingInput("PlayerNameInput");
    // One stop ends a reason that was started twice. A plain counter would stand at 1 after three
    // starts and two stops, and the input would stay blocked at the end.
    Manager().StopBlockingInput("options");
    EXPECT_TRUE(Manager().IsInputBlocked());
    Manager().StopBlockingInput("PlayerNameInput");
    EXPECT_FALSE(Manager().IsInputBlocked());
}

TEST_F(InputManagerTest, ABlockFreezesThePointerAndTheHeldFragment) {
    StartLevel(kTwoFragments);
    Vector3 press = Tile(0)->GetTransform().Position();
    Down(press);
    ASSERT_EQ(Playground().ActiveFragment(), Column());
    // Both positions are taken after the press and before the block, since these are the values
    // that must stay frozen.
    Vector3 screen = Manager().GetScreenMousePos();
    Vector3 held = Column()->GetTransform().Position();
    Manager().StartBlockingInput("options");
    Move(press + Vector3(1, 1, 0));
    EXPECT_EQ(Manager().GetScreenMousePos(), screen);
    EXPECT_EQ(Column()->GetTransform().Position(), held);
    Manager().StopBlockingInput("options");
    // The finger moved while input was blocked, and no new event is posted here. The first free
    // frame must still bring the fragment to the finger, one unit right and one up.
    Frames(1);
    EXPECT_NEAR(Column()->GetTransform().Position().x, held.x + 1, 1e-3f);
    EXPECT_NEAR(Column()->GetTransform().Position().y, held.y + 1, 1e-3f);
}

TEST_F(InputManagerTest, ATouchOnEmptySpaceClicksNothingButStillMovesAndReleases) {
    StartLevel(kTwoFragments);
    Down(kEmptySpace);
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
    EXPECT_EQ(CountSounds(Sounds().DragStart), 0);
    Move(kEmptySpace + Vector3(1, 0, 0));
    EXPECT_NEAR(Manager().GetWorldMousePos().x, 1, 1e-3f);
    // The release asks for one stop although no fragment was held.
    Up(kEmptySpace + Vector3(1, 0, 0));
    EXPECT_EQ(CountStops(), 1);
}

TEST_F(InputManagerTest, OnlyTheNearestHitCounts) {
    StartLevel(kTwoFragments);
    Vector3 press = Tile(0)->GetTransform().Position();
    // Something on the tiles' layer, in front of the column, without a tile of its own.
    engine::SceneObject* shield = engine::SceneObject::Create("Shield");
    shield->SetLayer(9);
    // A smaller z is nearer to the camera, so the ray through the press meets the shield before
    // the tile. The pick must end there and not go on to the tile behind it.
    shield->GetTransform().SetPosition(press + Vector3(0, 0, -1));
    shield->AddComponent<engine::BoxCollider>();
    Down(press);
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
    Up(press);
    // Only the layer changes; the collider stays in front of the column. That the same press now
    // picks the column up shows that the layer decides what can be hit.
    shield->SetLayer(0);
    Down(press);
    EXPECT_EQ(Playground().ActiveFragment(), Column());
}

TEST_F(InputManagerTest, ACancelledTouchIsNotARelease) {
    StartLevel(kTwoFragments);
    Down(Tile(0)->GetTransform().Position());
    // After a cancel the fragment stays in hand: it is still the active one, still dragged, and no
    // stop is requested.
    engine::Input::Post(InputEvent::Cancel(1));
    Frames(2);
    EXPECT_EQ(Playground().ActiveFragment(), Column());
    EXPECT_EQ(Column()->PuzzleStatus(), PuzzleStatus::Dragged);
    EXPECT_EQ(CountStops(), 0);
    // A later touch that ends releases it.
    Down(kEmptySpace, 3);
    Up(kEmptySpace, 3);
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
    EXPECT_NE(Column()->PuzzleStatus(), PuzzleStatus::Dragged);
    EXPECT_EQ(CountStops(), 1);
}

TEST_F(InputManagerTest, ASecondFingerChangesNothing) {
    StartLevel(kTwoFragments);
    Down(Tile(0)->GetTransform().Position());
    Vector3 held = Column()->GetTransform().Position();
    Vector3 other = Tile(100)->GetTransform().Position();
    // This press lands on another fragment while the first is held. It must neither pick that one
    // up nor start a pinch, which is why the scale is checked as well.
    Down(other, 2);
    Move(other + Vector3(2, 1, 0), 2);
    Up(other + Vector3(2, 1, 0), 2);
    EXPECT_EQ(Playground().ActiveFragment(), Column());
    EXPECT_EQ(Column()->GetTransform().Position(), held);
    EXPECT_EQ(FragmentOf(100)->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    EXPECT_EQ(Playground().GetTransform().LocalScale(), Vector3::One());
    // Lifting the second finger must not pass for the release of the first.
    EXPECT_EQ(CountStops(), 0);
}

TEST_F(InputManagerTest, TwoFingersOnEmptySpacePinchTheZoom) {
    StartLevel(kTwoFragments);
    Down({-1, 4, 0}, 1);
    Down({1, 4, 0}, 2);
    Move({2, 4, 0}, 2);
    // The fingers are 3 units apart instead of 2: the board grows by half.
    EXPECT_NEAR(Playground().GetTransform().LocalScale().x, 1.5f, 1e-4f);
    // The fingers leave one after the other. The one that remains must not change the scale that
    // the pinch has reached.
    Up({2, 4, 0}, 2);
    Up({-1, 4, 0}, 1);
    EXPECT_NEAR(Playground().GetTransform().LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(InputManagerTest, TheWheelZoomsByATenthPerNotch) {
    StartLevel(kTwoFragments);
    engine::Input::Post(InputEvent::Wheel(2));
    Frames(1);
    // Notches multiply: two of them give 1.1 × 1.1 = 1.21. Two notches back divide by the same
    // amount, so the scale returns to 1; steps of 0.9 would end at about 0.98.
    EXPECT_NEAR(Playground().GetTransform().LocalScale().x, 1.21f, 1e-4f);
    engine::Input::Post(InputEvent::Wheel(-2));
    Frames(1);
    EXPECT_NEAR(Playground().GetTransform().LocalScale().x, 1, 1e-4f);
    // The board is five cells wide around its centre, so its right edge is back at 2.5. The
    // rectangle has to follow the scale both ways.
    EXPECT_NEAR(Playground().BoardMaxWorldCoords.x, 2.5f, 1e-4f);
}

TEST_F(InputManagerTest, AfterCompletionEveryTouchIsIgnored) {
    StartLevel(kOneFragment);
    DragTileTo(0, CellCentre(0, 0));
    ASSERT_TRUE(Playground().LevelIsComplete());
    Vector3 screen = Manager().GetScreenMousePos();
    // Completing the level has requested sounds of its own; they are dropped so that the list
    // shows only what the ignored input causes.
    m_Requests.clear();
    Down(Tile(202)->GetTransform().Position());
    Move(Vector3(3, 3, 0));
    Up(Vector3(3, 3, 0));
    engine::Input::Post(InputEvent::Wheel(3));
    Frames(1);
    EXPECT_EQ(Manager().GetScreenMousePos(), screen);
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
    EXPECT_TRUE(m_Requests.empty());
}

TEST_F(InputManagerTest, TheMouseIsTheFirstTouch) {
    StartLevel(kTwoFragments);
    int64_t mouse = InputEvent::kMousePointer;
    DragTileTo(0, CellCentre(0, 0));
    // The drag before this was made by touch and left its own requests behind. Without clearing
    // them, the single stop expected below could not be put down to the mouse.
    m_Requests.clear();
    Vector3 press = Tile(100)->GetTransform().Position();
    Down(press, mouse);
    EXPECT_EQ(Playground().ActiveFragment(), FragmentOf(100));
    Up(press, mouse);
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
    EXPECT_EQ(CountStops(), 1);
}

// A tap on the options button over a fragment opens the options and leaves the fragment lying.
TEST_F(InputManagerTest, ATouchThatBeginsOnAControlIsTheUIsAlone) {
    StartLevel(kTwoFragments);
    engine::Selectable* options = nullptr;
    // Walks the UI tree with a stack of objects still to visit and ends at the first object of
    // that name that carries a button.
    std::vector<engine::SceneObject*> pending{&UIManager::ActiveInstance()->GetSceneObject()};
    while (!pending.empty() && !options) {
        engine::SceneObject* object = pending.back();
        pending.pop_back();
        if (object->Name() == "OptionsButton")
            options = object->GetComponent<engine::Button>();
        for (int i = 0; i < object->GetTransform().ChildCount(); ++i)
            pending.push_back(&object->GetTransform().GetChild(i).Owner());
    }
    ASSERT_NE(options, nullptr);
    // The point is found by asking the event system every 4 pixels, not from the button's
    // rectangle, so it is a point where the button really receives the touch and nothing covers
    // it.
    std::optional<engine::Vector2> onButton;
    for (float y = 0; y < engine::Screen::Height() && !onButton; y += 4)
        for (float x = 0; x < engine::Screen::Width() && !onButton; x += 4)
            if (engine::EventSystem::ControlAt({x, y}) == options)
                onButton = engine::Vector2{x, y};
    ASSERT_TRUE(onButton);
    // The column's pivot lies on its middle tile: it comes to lie under the button.
    Vector3 world = Playground().MainCamera->ScreenToWorldPoint({onButton->x, onButton->y, 0});
    // Only x and y change. The fragment keeps its depth, so it could be picked as usual if the
    // button did not take the touch.
    Column()->GetTransform().SetPosition({world.x, world.y, Column()->GetTransform().Position().z});
    Frames(1);

    // The event is posted directly because the point is already in screen coordinates, whereas the
    // Down helper takes a world position.
    engine::Input::Post(InputEvent::Down(1, *onButton));
    Frames(1);
    EXPECT_EQ(Playground().ActiveFragment(), nullptr) << "the touch picked the fragment up";
    engine::Input::Post(InputEvent::Up(1, *onButton));
    Frames(2);
    EXPECT_TRUE(Manager().IsInputBlocked()) << "the options opened";
    EXPECT_EQ(Column()->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
}

TEST_F(InputManagerTest, TwoFingersMovingTogetherPanTheView) {
    StartLevel(kTwoFragments);
    Vector3 before = Column()->GetTransform().Position();
    Down({-1, 4, 0}, 1);
    Down({1, 4, 0}, 2);
    Move({-1, 3, 0}, 1);
    Move({1, 3, 0}, 2);
    // Between the two moves the fingers stand about 2.24 units apart, the root of 5, so the scale
    // may differ for a moment. Once both have moved down by 1 they are 2 apart again: the scale is
    // back at 1 and only the shift remains.
    ExpectNear(Playground().GetTransform().LocalPosition(), {0, -1, 0}, "the playground");
    EXPECT_NEAR(Playground().GetTransform().LocalScale().x, 1, 1e-4f);
    ExpectNear(Column()->GetTransform().Position(), before + Vector3(0, -1, 0), "a fragment goes along");
    // The board rectangle, and with it the cells under the fragments, follows the view.
    EXPECT_NEAR(Playground().BoardMinWorldCoords.y, -3.5f, 1e-4f);
    EXPECT_NEAR(Playground().BoardMaxWorldCoords.y, 1.5f, 1e-4f);
    Up({-1, 3, 0}, 1);
    Up({1, 3, 0}, 2);
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
}

TEST_F(InputManagerTest, OneFingerOnEmptySpacePansOnlyWhileZoomedIn) {
    StartLevel(kTwoFragments);
    struct Case {
        float Zoom;
        Vector3 Pan;
    };
    // The same finger path is run twice. At zoom 1 the view stays put; at zoom 2 it shifts by the
    // whole path of the finger, (1, -0.5).
    for (Case c : {Case{1, {0, 0, 0}}, Case{2, {1, -0.5f, 0}}}) {
        Playground().GetTransform().SetLocalPosition({});
        Playground().OnZoomStart();
        // OnZoom takes the change and not the target, so the current zoom is subtracted: going
        // from 1 to 2 passes 1.
        Playground().OnZoom(c.Zoom - Playground().Zoom());
        Down(kEmptySpace);
        Move(kEmptySpace + Vector3(0.5f, 0, 0));
        Move(kEmptySpace + Vector3(1, -0.5f, 0));
        Up(kEmptySpace + Vector3(1, -0.5f, 0));
        ExpectNear(Playground().GetTransform().LocalPosition(), c.Pan, "zoom " + std::to_string(c.Zoom));
        EXPECT_EQ(Column()->PuzzleStatus(), PuzzleStatus::LayingOutsideBoard);
    }
}

// However far the view is pushed, a tenth of the visible width and height keeps showing the board.
TEST_F(InputManagerTest, APanNeverTakesTheBoardOutOfSight) {
    StartLevel(kTwoFragments);
    engine::Camera& camera = *Playground().MainCamera;
    Vector3 low = camera.ScreenToWorldPoint({0, 0, 0});
    Vector3 high = camera.ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()), 0});
    float keepX = 0.1f * (high.x - low.x), keepY = 0.1f * (high.y - low.y);
    // A push of 60 units is far more than the board's width at zoom 3, which is 15, so in each
    // direction the limit stops the view and not the finger.
    for (Vector3 push : {Vector3(60, 0, 0), Vector3(-60, 0, 0), Vector3(0, 60, 0), Vector3(0, -60, 0)}) {
        Playground().GetTransform().SetLocalPosition({});
        Playground().OnZoomStart();
        Playground().OnZoom(3 - Playground().Zoom());
        Down(kEmptySpace);
        Move(kEmptySpace + push);
        Up(kEmptySpace + push);
        const Vector3 min = Playground().BoardMinWorldCoords, max = Playground().BoardMaxWorldCoords;
        // The visible part along an axis runs from the larger of the two low edges to the smaller
        // of the two high ones. A negative result would mean that the board is out of sight.
        float seenX = std::min(max.x, high.x) - std::max(min.x, low.x);
        float seenY = std::min(max.y, high.y) - std::max(min.y, low.y);
        // Only the axis of the push is compared, since the other one is not driven to its limit.
        EXPECT_NEAR(push.x != 0 ? seenX : seenY, push.x != 0 ? keepX : keepY, 1e-3f)
            << push.x << "," << push.y;
        // Zoomed out again around its centre, the board is brought back into sight.
        Playground().OnZoomStart();
        // At zoom 0.2 the board is 5 × 0.2 = 1 unit wide, which can be less than a tenth of the
        // view. The checks therefore ask for the smaller of the two amounts.
        Playground().OnZoom(0.2f - Playground().Zoom());
        const Vector3 small = Playground().BoardMinWorldCoords, large = Playground().BoardMaxWorldCoords;
        EXPECT_GE(std::min(large.x, high.x) - std::max(small.x, low.x), std::min(keepX, 1.0f) - 1e-3f);
        EXPECT_GE(std::min(large.y, high.y) - std::max(small.y, low.y), std::min(keepY, 1.0f) - 1e-3f);
    }
}

TEST_F(InputManagerTest, TheMousePansWithItsRightOrMiddleButton) {
    StartLevel(kTwoFragments);
    engine::Camera& camera = *Playground().MainCamera;
    // The pan is given in pixels. Subtracting two converted points leaves the world distance and
    // cancels the camera's own position.
    Vector3 expected = camera.ScreenToWorldPoint({30, -20, 0}) - camera.ScreenToWorldPoint({0, 0, 0});
    engine::Input::Post(InputEvent::PanBy({30, -20}));
    Frames(1);
    ExpectNear(Playground().GetTransform().LocalPosition(), expected, "the playground");
    EXPECT_EQ(Playground().ActiveFragment(), nullptr);
}
