#pragma once

#include "engine/Vector2.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <vector>

namespace engine {

class Graphic;
class InputField;
class Selectable;

// Hands the first touch to the UI controls and typed text to the focused input field, once a
// frame (the earliest live canvas calls ProcessFrame in its Update). The UI takes nothing away from
// other readers of the touches: game input sees every touch too, so controls are placed where they
// do not cover what the game's touches act on.
class EventSystem {
public:
    static void ProcessFrame();

    // The topmost graphic that takes presses at a point in screen pixels (origin at the lower left),
    // overlays first; null when there is none.
    static Graphic* GraphicAt(Vector2 screen);
    // The interactive control that graphic belongs to; null when it belongs to none, or to one that
    // is not interactive.
    static Selectable* ControlAt(Vector2 screen);

    // A control with its rectangle on screen, in pixels from the lower left.
    struct ControlOnScreen {
        Selectable* Control = nullptr;
        Rect Screen;
    };
    // The interactive controls that a press at their centre reaches (not hidden, not under a panel
    // or a dimmed layer), each once, in the order their canvases are drawn and, within a canvas, in
    // hierarchy order: the keyboard's order of focus.
    static std::vector<ControlOnScreen> ReachableControls();

    // The control the current touch went down on, until it ends.
    static Selectable* Pressed();
    // The current press is a finger's, not the mouse's.
    static bool PressIsTouch();
    static InputField* Focused();
    // Gives an input field the focus (null: none), ending the editing of the one that had it.
    static void SetFocus(InputField* field);

    // Forgets the pressed control and the focus; tests.
    static void Reset();

private:
    static void PointerDown(std::int64_t finger, Vector2 screen);
    static void PointerUp(Vector2 screen);
    static void PointerCancel();
    static void FeedFocusedField();
};

} // namespace engine
