#pragma once

#include <string>
#include <string_view>

union SDL_Event;

namespace engine {

// Typed text on its way to the focused input field: the window's text events (which carry what the
// keyboard, an input method or the on-screen keyboard produced) and synthetic text take the same
// path. Main thread only.
class TextInput {
public:
    // Text typed since the field last took it, as UTF-8.
    static void Post(std::string_view utf8);
    // What was posted since the last call, emptied.
    static std::string Take();

    // Asks the platform for text events, showing the on-screen keyboard where there is one.
    static void Start();
    static void Stop();
    static bool IsActive() { return s_Active; }

    // Posts the text of a window text event; other events are ignored.
    static void HandleEvent(const SDL_Event& event);

    // Forgets pending text; tests.
    static void Reset();

private:
    static inline std::string s_Pending;
    static inline bool s_Active = false;
};

} // namespace engine
