#include "engine/platform/TextInput.h"

#include <SDL.h>

namespace engine {

void TextInput::Post(std::string_view utf8) {
    s_Pending.append(utf8);
}

std::string TextInput::Take() {
    std::string taken;
    taken.swap(s_Pending);
    return taken;
}

void TextInput::Start() {
    s_Active = true;
    // Headless runs have no video subsystem, and nothing to show a keyboard on.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
}

void TextInput::Stop() {
    s_Active = false;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}

void TextInput::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT)
        Post(event.text.text);
}

void TextInput::Reset() {
    s_Pending.clear();
    s_Active = false;
}

} // namespace engine
