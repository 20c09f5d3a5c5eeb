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

class SdlInputTest : public EngineTest {};

// The debug key D must not fire while an author types a file name.
TEST_F(SdlInputTest, KeysReachTheGameOnlyWhileNoTextFieldTakesTheTyping) {
    struct Case {
        bool typing, repeat, seen;
    };
    for (Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
        ResetEngine();
        if (c.typing)
            engine::TextInput::Start();
        engine::SdlInput::HandleEvent(KeyDown(SDLK_d, c.repeat));
        Frames(1);
        EXPECT_EQ(engine::Input::GetKeyDown(engine::KeyCode::D), c.seen) << c.typing << c.repeat;
        engine::TextInput::Stop();
    }
}

} // namespace
