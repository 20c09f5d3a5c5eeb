#include "UITest.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/OutlineGraphic.h"

#include <string>
#include <vector>

using engine::Button;
using engine::Canvas;
using engine::Color;
using engine::EventSystem;
using engine::Image;
using engine::Input;
using engine::InputEvent;
using engine::Vector2;

namespace {

class KeyboardReachTest : public engine_test::UITest {
protected:
    // A 16 x 16 button centred `position` from the screen's centre.
    static Button* MakeButton(Canvas& canvas, Vector2 position, const char* name) {
        engine::SceneObject* object = MakeElement(canvas, position, {16, 16});
        object->SetName(name);
        object->AddComponent<Image>();
        return object->AddComponent<Button>();
    }
    static std::vector<std::string> Reachable() {
        std::vector<std::string> names;
        for (const EventSystem::ControlOnScreen& control : EventSystem::ReachableControls())
            names.push_back(control.Control->GetSceneObject().Name());
        return names;
    }
};

} // namespace

// The keyboard reaches what a press at a control's centre reaches: not a hidden control, not one
// that ignores presses, not one under a panel; in the canvases' order of drawing.
TEST_F(KeyboardReachTest, TheKeyboardReachesTheControlsThatAPressReaches) {
    Canvas* low = MakeCanvas();
    Canvas* high = MakeCanvas();
    high->SortingOrder = 1;
    MakeButton(*high, {-20, 20}, "Upper");
    MakeButton(*low, {-20, -20}, "First");
    MakeButton(*low, {20, -20}, "Second");
    MakeButton(*low, {20, 20}, "Hidden")->GetSceneObject().SetActive(false);
    MakeButton(*low, {0, 0}, "Dull")->Interactable = false;
    Frames(1);
    EXPECT_EQ(Reachable(), (std::vector<std::string>{"First", "Second", "Upper"}));
    const EventSystem::ControlOnScreen first = EventSystem::ReachableControls().front();
    EXPECT_EQ(first.Screen, engine::Rect(4, 4, 16, 16)) << "in screen pixels from the lower left";

    // A panel over the lower half: only what lies above it stays in reach.
    MakeElement(*high, {0, -16}, {64, 32})->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.5f));
    EXPECT_EQ(Reachable(), (std::vector<std::string>{"Upper"}));
}

// A finger holds a button with a hold listener (no click); the mouse and the keyboard click it.
TEST_F(KeyboardReachTest, AFingerHoldsAHoldButtonAndTheMouseAndTheKeysClickIt) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(*canvas, {}, "Look");
    int clicks = 0;
    std::vector<bool> holds;
    button->AddListener([&clicks] { ++clicks; });
    button->SetHoldListener([&holds](bool held) { holds.push_back(held); });
    Frames(1);
    Input::Post(InputEvent::Down(5, {32, 32}));
    Frames(2);
    EXPECT_EQ(holds, std::vector<bool>{true});
    Input::Post(InputEvent::Up(5, {32, 32}));
    Frames(2);
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));
    EXPECT_EQ(clicks, 0);

    Input::Post(InputEvent::Down(InputEvent::kMousePointer, {32, 32}));
    Frames(1);
    Input::Post(InputEvent::Up(InputEvent::kMousePointer, {32, 32}));
    Frames(2);
    button->OnSubmit();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(holds.size(), 2u);

    // A held button that goes away ends its hold.
    Input::Post(InputEvent::Down(6, {32, 32}));
    Frames(2);
    button->GetSceneObject().SetActive(false);
    EXPECT_EQ(holds, (std::vector<bool>{true, false, true, false}));
}

// The ring of focus: a bright line over a dark one, over whatever lies beneath, taking no presses.
TEST_F(KeyboardReachTest, AnOutlineDrawsABrightLineOverADarkOne) {
    Canvas* canvas = MakeCanvas();
    MakeElement(*canvas, {}, {64, 64})->AddComponent<Image>()->SetColor(Color(1, 1, 1));
    auto* outline = MakeElement(*canvas, {}, {64, 64})->AddComponent<engine::OutlineGraphic>();
    outline->Bright = Color(1, 0, 0);
    outline->Dark = Color(0, 0, 0);
    outline->BrightWidth = 2;
    outline->DarkWidth = 8;
    outline->SetSegments({{{16, 32}, {48, 32}}});
    EXPECT_EQ(EventSystem::GraphicAt({32, 32})->GetSceneObject().GetComponent<engine::OutlineGraphic>(),
              nullptr);
    device->Clear(true, true, Color(0, 0, 1));
    engine::CanvasRenderer::DrawOverlays(*device);
    auto frame = Frame();
    EXPECT_TRUE(ColorNear(frame->GetPixel(32, 32), Color(1, 0, 0, 1))) << "the bright line";
    EXPECT_TRUE(ColorNear(frame->GetPixel(32, 29), Color(0, 0, 0, 1))) << "the dark one around it";
    EXPECT_TRUE(ColorNear(frame->GetPixel(13, 32), Color(0, 0, 0, 1))) << "past the segment's end";
    EXPECT_TRUE(ColorNear(frame->GetPixel(32, 40), Color(1, 1, 1, 1))) << "beyond the strokes";
}
