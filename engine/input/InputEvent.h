#pragma once

#include "engine/Vector2.h"
#include "engine/input/KeyCode.h"

#include <cstdint>

namespace engine {

// One raw event of a pointer (finger or left mouse button), a key, the wheel or a mouse pan. The window's
// events and synthetic ones (autoplay, tests) take the same path into Input.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, Scroll, Pan };

    // The pointer id the left mouse button uses; fingers have their own ids.
    static constexpr int64_t kMousePointer = -1;

    Kind Type = Kind::PointerMove;
    int64_t Pointer = 0;
    // Screen pixels, origin at the lower left; for a pan, how far the mouse moved.
    Vector2 Position;
    KeyCode Key = KeyCode::None;
    // Wheel notches; positive away from the user.
    float Scroll = 0;
    // Held with the key (Control counts for Command on a Mac keyboard too).
    KeyModifiers Modifiers = KeyModifiers::None;

    static InputEvent Down(int64_t pointer, Vector2 position) {
        return {Kind::PointerDown, pointer, position};
    }
    static InputEvent Move(int64_t pointer, Vector2 position) {
        return {Kind::PointerMove, pointer, position};
    }
    static InputEvent Up(int64_t pointer, Vector2 position) { return {Kind::PointerUp, pointer, position}; }
    static InputEvent Cancel(int64_t pointer) { return {Kind::PointerCancel, pointer, {}}; }
    static InputEvent KeyPress(KeyCode key, KeyModifiers modifiers = KeyModifiers::None) {
        return {Kind::KeyDown, 0, {}, key, 0, modifiers};
    }
    static InputEvent Wheel(float notches) { return {Kind::Scroll, 0, {}, KeyCode::None, notches}; }
    // The mouse moved by `pixels` with its right or middle button held.
    static InputEvent PanBy(Vector2 pixels) { return {Kind::Pan, 0, pixels}; }
};

} // namespace engine
