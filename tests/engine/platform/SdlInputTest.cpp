/*
 * Feeds hand-built SDL events to the input layer, runs one frame and reads the outcome back
 * through Input. Key, pan and typing state is shared by the whole engine, so each table row begins
 * with a reset, and the rows that start text input stop it again.
 */
#include "support/EngineTest.h"

#include "engine/input/Input.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/TextInput.h"

#include <SDL.h>

namespace {

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// The buttons are the mask of those held during the move, as SDL reports it; dy grows downwards.
SDL_Event MouseMotion(Uint32 buttons, int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = buttons;
    event.motion.x = 100;
    event.motion.y = 100;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

class SdlInputTest : public EngineTest {};

// The debug key D must not fire while an author types a file name, yet the field's Backspace must.
TEST_F(SdlInputTest, KeysReachTheGameOnlyWhileNoTextFieldTakesTheTyping) {
    struct Case {
        SDL_Keycode sym;
        engine::KeyCode key;
        bool typing, repeat, seen;
    };
    using engine::KeyCode;
    // A repeat of a held key is no new press. While a field takes the typing, D and 5 count as
    // text and stay hidden, but Backspace, Return and Escape still arrive as keys.
    const Case table[] = {
        {SDLK_d, KeyCode::D, false, false, true},
        {SDLK_d, KeyCode::D, false, true, false},
        {SDLK_d, KeyCode::D, true, false, false},
        {SDLK_5, KeyCode::Alpha5, true, false, false},
        {SDLK_BACKSPACE, KeyCode::Backspace, true, false, true},
        {SDLK_RETURN, KeyCode::Return, true, false, true},
        {SDLK_ESCAPE, KeyCode::Escape, true, false, true},
    };
    for (const Case& c : table) {
        ResetEngine();
        if (c.typing)
            engine::TextInput::Start();
        engine::SdlInput::HandleEvent(KeyDown(c.sym, c.repeat));
        Frames(1);
        EXPECT_EQ(engine::Input::GetKeyDown(c.key), c.seen) << c.sym << " " << c.typing << c.repeat;
        engine::TextInput::Stop();
    }
}

// Ctrl+A selects a field's text and Ctrl+Shift+Z redoes, also while a field takes the typing.
TEST_F(SdlInputTest, ShortcutsCarryTheirModifiers) {
    using engine::KeyCode;
    using engine::KeyModifiers;
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        KeyCode key;
        KeyModifiers modifiers;
    };
    // Left and right Ctrl both become Control, and so does the GUI key, which is Command on a Mac
    // keyboard.
    const Case table[] = {
        {SDLK_a, KMOD_LCTRL, KeyCode::A, KeyModifiers::Control},
        {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, KeyCode::Z, KeyModifiers::Control | KeyModifiers::Shift},
        {SDLK_z, KMOD_LGUI, KeyCode::Z, KeyModifiers::Control},
    };
    for (const Case& c : table) {
        ResetEngine();
        engine::TextInput::Start();
        SDL_Event event = KeyDown(c.sym);
        event.key.keysym.mod = c.mod;
        engine::SdlInput::HandleEvent(event);
        Frames(1);
        EXPECT_TRUE(engine::Input::GetKeyDown(c.key, c.modifiers)) << c.sym << " " << c.mod;
        // The modifiers must match exactly: Ctrl+A does not answer a question for plain A.
        EXPECT_FALSE(engine::Input::GetKeyDown(c.key, KeyModifiers::None)) << c.sym << " " << c.mod;
        engine::TextInput::Stop();
    }
}

// The right or middle button pans by the mouse's move (y upwards); the left one drags, as the first
// touch, and pans nothing.
TEST_F(SdlInputTest, TheRightOrMiddleButtonPansTheView) {
    struct Case {
        Uint32 buttons;
        engine::Vector2 pan;
    };
    // The mouse moves by (5, 3) with y downwards, which pans by (5, -3) with y upwards.
    const Case table[] = {
        {SDL_BUTTON_RMASK, {5, -3}},
        {SDL_BUTTON_MMASK, {5, -3}},
        {SDL_BUTTON_LMASK, {0, 0}},
        {0, {0, 0}},
    };
    for (const Case& c : table) {
        ResetEngine();
        engine::SdlInput::HandleEvent(MouseMotion(c.buttons, 5, 3));
        // The moves of one frame add up; if the last event replaced the earlier ones, this empty
        // move would wipe out the pan.
        engine::SdlInput::HandleEvent(MouseMotion(c.buttons, 0, 0));
        Frames(1);
        EXPECT_EQ(engine::Input::PanDelta(), c.pan) << c.buttons;
    }
}

} // namespace
