#pragma once

namespace engine {

// Keyboard keys by their unshifted character where they have one.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0',
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    // Keys without a character.
    F12 = 1012,
    RightArrow = 1100,
    LeftArrow,
    DownArrow,
    UpArrow,
};

// The modifier keys held with a key, as a set of bits.
enum class KeyModifiers : unsigned {
    None = 0,
    Control = 1,
    Shift = 2,
};

constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

} // namespace engine
