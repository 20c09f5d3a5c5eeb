/*
 * Plays pointer events against a button and counts the clicks its listener receives. Events are
 * posted to Input and take effect when Frames runs, so each test posts, advances and then looks at
 * the count, the tint or EventSystem::Pressed. A click needs press and release of the same pointer
 * on the button, with nothing lying over it.
 */
#include "UITest.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using engine::Button;
using engine::Canvas;
using engine::Image;
using engine::Input;
using engine::InputEvent;
using engine::Vector2;
using engine_test::UITest;

namespace {

// Screen pixels; the button covers 16 … 48 x 16 … 48 of the 64 x 64 screen.
constexpr Vector2 kInside{30, 30};
// Close to the button's corner, so a pointer may travel far between press and release and still
// click.
constexpr Vector2 kAlsoInside{46, 17};
constexpr Vector2 kOutside{5, 60};

struct PressCase {
    const char* Name;
    Vector2 Down, Up;
    bool Interactable;
    bool Covered; // a plain image lies over the button
    int Clicks;
};

// UITest is already a GoogleTest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ButtonPressTest : public UITest, public ::testing::WithParamInterface<PressCase> {};

} // namespace

TEST_P(ButtonPressTest, AClickIsAPressAndAReleaseOnTheButton) {
    const PressCase& c = GetParam();
    Canvas* canvas = MakeCanvas({128, 128}); // half the reference: 2 canvas units per pixel
    // 64 canvas units are 32 pixels, centred on the 64-pixel screen: 16 … 48.
    auto* object = MakeElement(*canvas, {}, {64, 64});
    object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    button->Interactable = c.Interactable;
    int clicks = 0;
    button->AddListener([&clicks] { ++clicks; });
    // Added after the button and fully transparent, yet it takes the press: what counts is the
    // image's area, not its alpha.
    if (c.Covered)
        MakeElement(*canvas, {}, {128, 128})->AddComponent<Image>()->SetColor(engine::Color(0, 0, 0, 0));
    Frames(1);
    Input::Post(InputEvent::Down(7, c.Down));
    Frames(1);
    // All three events carry pointer id 7, which ties them together as one touch.
    Input::Post(InputEvent::Move(7, c.Up));
    Frames(1);
    EXPECT_EQ(clicks, 0) << "nothing before the release";
    Input::Post(InputEvent::Up(7, c.Up));
    Frames(2);
    EXPECT_EQ(clicks, c.Clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonPressTest,
    ::testing::Values(PressCase{"PressAndReleaseInside", kInside, kAlsoInside, true, false, 1},
                      PressCase{"ReleaseOutside", kInside, kOutside, true, false, 0},
                      PressCase{"PressOutsideReleaseInside", kOutside, kInside, true, false, 0},
                      PressCase{"NotInteractable", kInside, kInside, false, false, 0},
                      PressCase{"UnderAnInvisiblePanel", kInside, kInside, true, true, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UITest, PressedButtonIsTintedUntilTheTouchEnds) {
    Canvas* canvas = MakeCanvas();
    auto* object = MakeElement(*canvas, {}, {32, 32});
    auto* image = object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&clicks] { ++clicks; });
    Frames(1);
    Input::Post(InputEvent::Down(InputEvent::kMousePointer, kInside));
    Frames(1);
    EXPECT_EQ(engine::EventSystem::Pressed(), button);
    EXPECT_EQ(image->StateTint(), button->PressedTint);
    // A second finger does not end the first one's press.
    Input::Post(InputEvent::Down(3, kInside));
    // This finger goes down and up on the button, yet gives no click of its own while the mouse
    // pointer holds the press.
    Input::Post(InputEvent::Up(3, kInside));
    Frames(2);
    EXPECT_EQ(clicks, 0);
    // The pointer is still over the button here, so only the cancel itself keeps this from
    // counting as a click.
    Input::Post(InputEvent::Cancel(InputEvent::kMousePointer));
    Frames(2);
    EXPECT_EQ(clicks, 0) << "a cancelled touch is no click";
    EXPECT_EQ(image->StateTint(), engine::Color::White());
    EXPECT_EQ(engine::EventSystem::Pressed(), nullptr);
}
