#include "engine/platform/SdlInput.h"

#include "engine/platform/TextInput.h"

#include "engine/Screen.h"
#include "engine/input/Input.h"

#include <SDL.h>

namespace engine {

namespace {

// SDL's finger coordinates run 0 … 1 from the top left.
Vector2 FingerPixels(const SDL_TouchFingerEvent& finger) {
    return {finger.x * static_cast<float>(Screen::Width()),
            (1 - finger.y) * static_cast<float>(Screen::Height())};
}

// Mouse coordinates are window points from the top left; the screen may have more pixels (HiDPI).
Vector2 MousePixels(Uint32 windowId, int x, int y) {
    float sx = 1, sy = 1;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) {
            sx = static_cast<float>(Screen::Width()) / static_cast<float>(w);
            sy = static_cast<float>(Screen::Height()) / static_cast<float>(h);
        }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::Height()) - static_cast<float>(y) * sy};
}

KeyCode ToKeyCode(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_F12:
        return KeyCode::F12;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    default:
        break;
    }
    bool letter = sym >= SDLK_a && sym <= SDLK_z;
    bool digit = sym >= SDLK_0 && sym <= SDLK_9;
    bool named = sym == SDLK_BACKSPACE || sym == SDLK_TAB || sym == SDLK_RETURN || sym == SDLK_ESCAPE ||
                 sym == SDLK_SPACE || sym == SDLK_DELETE;
    return letter || digit || named ? static_cast<KeyCode>(sym) : KeyCode::None;
}

// With Control (or Command) held a letter is a shortcut (Ctrl+A, Ctrl+Z), never typed text.
bool TypesText(const SDL_Keysym& key) {
    const SDL_Keycode sym = key.sym;
    if (key.mod & (KMOD_CTRL | KMOD_GUI))
        return false;
    return (sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9) || sym == SDLK_SPACE;
}

// An arrow held down goes on moving what it moves; every other key counts once per press.
bool Repeats(SDL_Keycode sym) {
    return sym == SDLK_RIGHT || sym == SDLK_LEFT || sym == SDLK_DOWN || sym == SDLK_UP;
}

KeyModifiers ModifiersOf(const SDL_Keysym& key) {
    KeyModifiers modifiers = KeyModifiers::None;
    if (key.mod & (KMOD_CTRL | KMOD_GUI))
        modifiers = modifiers | KeyModifiers::Control;
    if (key.mod & KMOD_SHIFT)
        modifiers = modifiers | KeyModifiers::Shift;
    return modifiers;
}

void HandleFinger(const SDL_TouchFingerEvent& finger, Uint32 type) {
    if (finger.touchId == SDL_MOUSE_TOUCHID)
        return;
    int64_t id = static_cast<int64_t>(finger.fingerId);
    if (type == SDL_FINGERDOWN)
        Input::Post(InputEvent::Down(id, FingerPixels(finger)));
    else if (type == SDL_FINGERMOTION)
        Input::Post(InputEvent::Move(id, FingerPixels(finger)));
    else
        Input::Post(InputEvent::Up(id, FingerPixels(finger)));
}

void HandleButton(const SDL_MouseButtonEvent& button) {
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT)
        return;
    Vector2 at = MousePixels(button.windowID, button.x, button.y);
    if (button.state == SDL_PRESSED)
        Input::Post(InputEvent::Down(InputEvent::kMousePointer, at));
    else
        Input::Post(InputEvent::Up(InputEvent::kMousePointer, at));
}

// The left button drags as the first touch; the right or middle button, held alone, pans the view.
void HandleMotion(const SDL_MouseMotionEvent& motion) {
    if (motion.which == SDL_TOUCH_MOUSEID)
        return;
    if (motion.state & SDL_BUTTON_LMASK) {
        Input::Post(
            InputEvent::Move(InputEvent::kMousePointer, MousePixels(motion.windowID, motion.x, motion.y)));
        return;
    }
    if (motion.state & (SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) {
        // A move is a difference: the origin's own pixels are subtracted, and y runs upwards.
        Vector2 to = MousePixels(motion.windowID, motion.xrel, motion.yrel);
        Vector2 origin = MousePixels(motion.windowID, 0, 0);
        Input::Post(InputEvent::PanBy(to - origin));
    }
}

void HandleWheel(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID)
        return;
    float notches = wheel.preciseY;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    if (notches != 0)
        Input::Post(InputEvent::Wheel(notches));
}

} // namespace

void SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleFinger(event.tfinger, event.type);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleButton(event.button);
        break;
    case SDL_MOUSEMOTION:
        HandleMotion(event.motion);
        break;
    case SDL_MOUSEWHEEL:
        HandleWheel(event.wheel);
        break;
    case SDL_KEYDOWN:
        // While a text field takes the typing, keys that type a character are text, not the game's
        // keys (D); the field's own editing keys (Backspace, Return, Escape) still reach it.
        if ((!event.key.repeat || Repeats(event.key.keysym.sym)) &&
            !(TextInput::IsActive() && TypesText(event.key.keysym)))
            if (KeyCode key = ToKeyCode(event.key.keysym.sym); key != KeyCode::None)
                Input::Post(InputEvent::KeyPress(key, ModifiersOf(event.key.keysym)));
        break;
    default:
        break;
    }
}

} // namespace engine
