#pragma once

#include "engine/Component.h"

#include <string>

namespace engine {

// A UI control that takes pointer presses: the event system finds it above the graphic that a
// press lands on (on that graphic's object or an ancestor).
class Selectable : public Component {
public:
    // A control that is not interactable ignores presses, and still stops them.
    bool Interactable = true;
    // What a screen reader says for the control when it carries no caption of its own (an icon).
    std::string AccessibleName;

    bool IsInteractive() const { return Interactable && IsActiveAndEnabled(); }

    // The first touch went down on this control.
    virtual void OnPointerDown() {}
    // That touch ended; inside tells whether it ended on this control.
    virtual void OnPointerUp(bool inside) { (void)inside; }
    // The keyboard pressed the control (Enter or Space while it has the keyboard's focus).
    virtual void OnSubmit() {}
};

} // namespace engine
