#pragma once

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <optional>

namespace engine {

// Touches, keys and the wheel as the frame sees them. Events arrive through Post at any time before
// the frame reads them; the first read in a frame turns what arrived since the previous frame into
// this frame's touches and phases. A touch that went down and up between two frames is reported as
// begun in one frame and ended in the next. Main thread only.
class Input {
public:
    static void Post(const InputEvent& event);

    // The touches of this frame in the order they went down; the left mouse button counts as one.
    static int TouchCount();
    static Touch GetTouch(int index);
    // The key went down since the previous frame, with whatever modifiers.
    static bool GetKeyDown(KeyCode key);
    // The key went down since the previous frame with exactly these modifiers held (Ctrl+Z is not
    // Ctrl+Shift+Z).
    static bool GetKeyDown(KeyCode key, KeyModifiers modifiers);
    // Wheel notches since the previous frame; positive away from the user.
    static float ScrollDelta();
    // Screen pixels the mouse moved with its right or middle button held since the previous frame.
    static Vector2 PanDelta();

    // Forgets every pointer, key and pending event; tests.
    static void Reset();

private:
    static void Latch();
};

} // namespace engine
