#pragma once

union SDL_Event;

namespace engine {

// Turns the window's SDL events into input events: fingers, the left mouse button as a pointer of
// its own, the right or middle button's moves as pans, the wheel and key presses. Touches that SDL makes up
// from the mouse, and the mouse events it makes up from touches, are dropped so that nothing counts twice.
class SdlInput {
public:
    static void HandleEvent(const SDL_Event& event);
};

} // namespace engine
