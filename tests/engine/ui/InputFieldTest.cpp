/*
 * Drives a text field the way a user does: taps, key presses and typed text are posted to the
 * input queues, and a frame then lets the field take them. The fixture builds one field with a
 * label and a placeholder and records what its two listeners report, so tests can check the order
 * and number of notifications as well as the final text. Text counts only while the field has the
 * focus, so most tests begin with a tap on it.
 */
#include "UITest.h"

#include "engine/platform/WindowEvents.h"

#include "engine/input/KeyCode.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <SDL2/SDL.h>

#include <cstring>

using engine::Canvas;
using engine::Image;
using engine::Input;
using engine::InputEvent;
using engine::InputField;
using engine::KeyCode;
using engine::Text;
using engine::TextInput;
using engine::Vector2;
using engine_test::UITest;

namespace {

// The field spans y from 32 to 64 in screen pixels, so y = 40 hits it and y = 5 falls in the empty
// lower half.
constexpr Vector2 kOnField{32, 40};
constexpr Vector2 kElsewhere{32, 5};

class InputFieldTest : public UITest {
protected:
    // A field over the upper half of the screen with its label and placeholder as children.
    void SetUp() override {
        // Must come first: it resets the engine, and objects made before it would not belong to
        // the fresh world.
        UITest::SetUp();
        Canvas* canvas = MakeCanvas();
        auto* object = MakeElement(*canvas, {0, 16}, {64, 32});
        object->AddComponent<Image>();
        field = object->AddComponent<InputField>();
        auto& rect = *object->GetComponent<engine::RectTransform>();
        label = MakeElement(rect, {}, {64, 32})->AddComponent<Text>();
        label->SetFont(PackagedFont());
        placeholder = MakeElement(rect, {}, {64, 32})->AddComponent<Text>();
        placeholder->SetFont(PackagedFont());
        placeholder->SetText("Name");
        field->TextComponent = label;
        field->Placeholder = placeholder;
        // The listeners capture the fixture and write to its vectors, which outlive the field
        // because TearDown clears the world before the fixture is destroyed.
        field->AddValueChangedListener([this](const std::string& text) { changes.push_back(text); });
        field->AddEndEditListener([this](const std::string& text) { ended.push_back(text); });
        Frames(1);
    }

    // Press and release each get a frame of their own, so the field sees them as separate steps.
    void Tap(Vector2 at) {
        Input::Post(InputEvent::Down(1, at));
        Frames(1);
        Input::Post(InputEvent::Up(1, at));
        Frames(1);
    }
    // Sends a key without modifiers; tests that need Control post the event themselves. A key
    // press carries no text, which goes through Type.
    void Key(KeyCode key) {
        Input::Post(InputEvent::KeyPress(key));
        Frames(1);
    }
    // The whole string arrives as one piece, so it causes at most one change notification, however
    // many characters it has.
    void Type(const std::string& text) {
        TextInput::Post(text);
        Frames(1);
    }
    // What the label covers once drawn.
    engine::Rect Drawn() {
        // Drawing comes first so that the area belongs to the current text and caret. It is
        // measured in canvas units from the centre, here from -32 to 32.
        engine::CanvasRenderer::DrawOverlays(*device);
        return label->DrawnArea();
    }

    InputField* field = nullptr;
    Text* label = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ended;
};

} // namespace

TEST_F(InputFieldTest, TakesTypedTextWhileFocused) {
    Type("ignored");
    EXPECT_EQ(field->GetText(), "") << "no focus, no text";
    EXPECT_TRUE(placeholder->Enabled());
    Tap(kOnField);
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(TextInput::IsActive()) << "the platform is asked for text (and its on-screen keyboard)";
    // A hex escape swallows every hex digit after it, so a letter from a to f directly behind one
    // would need a split string literal.
    Type("J\xC3\xB6");
    Type("rg\n"); // a control character is dropped
    EXPECT_EQ(field->GetText(), "J\xC3\xB6rg");
    EXPECT_EQ(label->GetText(), "J\xC3\xB6rg");
    EXPECT_TRUE(label->CaretVisible());
    EXPECT_FALSE(placeholder->Enabled());
    // Three presses remove g, r and then the two bytes of the accented letter together.
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "J") << "backspace removes whole characters";
    Key(KeyCode::Return);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(TextInput::IsActive());
    EXPECT_FALSE(label->CaretVisible());
    // One entry for each accepted edit: two for typing and three for Backspace. The text typed
    // before the focus left none.
    EXPECT_EQ(changes,
              (std::vector<std::string>{"J\xC3\xB6", "J\xC3\xB6rg", "J\xC3\xB6r", "J\xC3\xB6", "J"}));
    EXPECT_EQ(ended, std::vector<std::string>{"J"});
    Type("x");
    EXPECT_EQ(field->GetText(), "J");
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditing) {
    Tap(kOnField);
    Type("Ann");
    // The press alone must end the editing; the release follows later and must not bring the focus
    // back.
    Input::Post(InputEvent::Down(1, kElsewhere));
    Frames(1);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Ann"});
    Input::Post(InputEvent::Up(1, kElsewhere));
    Frames(1);
    EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputFieldTest, KeepsToItsCharacterLimit) {
    field->CharacterLimit = 3;
    Tap(kOnField);
    // Four characters in six bytes. The limit counts characters, so three remain, which are five
    // bytes.
    Type("\xC3\xA9t\xC3\xA9s");
    EXPECT_EQ(field->GetText(), "\xC3\xA9t\xC3\xA9");
    // The limit also holds for text set from code, not only for typed text.
    field->SetText("abcdef");
    EXPECT_EQ(field->GetText(), "abc");
    EXPECT_EQ(label->GetText(), "abc");
}

TEST_F(InputFieldTest, LosesTheFocusWhenItGoesAway) {
    Tap(kOnField);
    ASSERT_TRUE(field->IsFocused());
    field->GetSceneObject().Destroy();
    // From here on the checks ask the event system, the text input and the recorded calls, not
    // `field`, whose object is destroyed.
    Frames(2);
    EXPECT_EQ(engine::EventSystem::Focused(), nullptr);
    EXPECT_FALSE(TextInput::IsActive());
    // One entry: the end of editing is reported even though nothing was typed and the field is
    // going away.
    EXPECT_EQ(ended, std::vector<std::string>{""});
}

TEST_F(InputFieldTest, TextEventsOfTheWindowReachTheFocusedField) {
    Tap(kOnField);
    // Takes the route of a real window event instead of TextInput::Post, to cover the step from
    // SDL to the text queue.
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "\xC3\xBC"); // ü
    engine::WindowEvents::Dispatch(event);
    Frames(1);
    EXPECT_EQ(field->GetText(), "\xC3\xBC");
}

TEST_F(InputFieldTest, CtrlASelectsTheWholeTextForTheNextEdit) {
    Tap(kOnField);
    Type("level");
    Input::Post(InputEvent::KeyPress(KeyCode::A));
    Frames(1);
    EXPECT_FALSE(field->AllSelected()) << "A alone is no shortcut";
    Input::Post(InputEvent::KeyPress(KeyCode::A, engine::KeyModifiers::Control));
    Frames(1);
    EXPECT_TRUE(field->AllSelected());
    EXPECT_TRUE(label->SelectionVisible()) << "the selection shows";
    Type("new");
    EXPECT_EQ(field->GetText(), "new") << "typing replaces the selection";
    EXPECT_FALSE(label->SelectionVisible());
    Input::Post(InputEvent::KeyPress(KeyCode::A, engine::KeyModifiers::Control));
    Frames(1);
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->GetText(), "") << "Backspace clears a selection";
    Type("ab");
    // Return is pressed while all is selected. If the selection outlived the editing, the "c"
    // typed after the next tap would replace "ab" instead of being appended.
    Input::Post(InputEvent::KeyPress(KeyCode::A, engine::KeyModifiers::Control));
    Frames(1);
    Key(KeyCode::Return);
    EXPECT_FALSE(field->AllSelected()) << "the selection ends with the editing";
    Tap(kOnField);
    Type("c");
    EXPECT_EQ(field->GetText(), "abc");
    EXPECT_EQ(changes.back(), "abc");
}

TEST_F(InputFieldTest, AnEmptyFocusedFieldShowsItsCaret) {
    // Background and placeholder are made black on a black target, so any bright pixel can only
    // come from the label, which has no text but its caret.
    field->GetComponent<Image>()->SetColor(engine::Color::Black());
    placeholder->SetColor(engine::Color::Black());
    Tap(kOnField);
    ASSERT_TRUE(label->CaretVisible());
    device->Clear(true, true, engine::Color::Black());
    const engine::Rect caret = Drawn();
    const auto frame = Frame();
    int lit = 0;
    for (int y = 0; y < frame->Height(); ++y)
        for (int x = 0; x < frame->Width(); ++x)
            lit += frame->GetPixel(x, y).r > 0.5f;
    EXPECT_GT(lit, 0) << "the caret is drawn";
    EXPECT_GT(caret.width, 0);
    EXPECT_GT(caret.height, 0);
    EXPECT_GE(caret.x, -32.0f) << "at the field's left edge";
    // The field's left edge is at -32, so the caret must start within two units of it.
    EXPECT_LE(caret.x, -30.0f);
}

TEST_F(InputFieldTest, ALongTextScrollsInsideTheField) {
    Tap(kOnField);
    Type("levels/a_very_long_level_name.txt");
    const engine::Rect drawn = Drawn();
    EXPECT_GE(drawn.x, -32.0f) << "nothing runs out at the left";
    // The small excess allows for rounding in the sums of glyph widths.
    EXPECT_LE(drawn.x + drawn.width, 32.01f) << "nor at the right";
    EXPECT_GT(drawn.x + drawn.width, 28.0f) << "the end and the caret show";
    Key(KeyCode::Return);
    const engine::Rect ended = Drawn();
    EXPECT_LE(ended.x + ended.width, 32.01f) << "also after the editing";
    // Checks that the shift made for the long text is not kept for one that fits.
    field->SetText("ab");
    EXPECT_LE(Drawn().x, -31.0f) << "a short text starts at the left again";
}
