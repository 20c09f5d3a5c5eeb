#pragma once

#include "engine/Component.h"

namespace engine {

// A UI control that takes pointer presses: the event system finds it above the graphic that a
// press lands on (on that graphic's object or an ancestor).
class Selectable : public Component {
public:
    // A control that is not interactable ignores presses, and still stops them.
    bool Interactable = true;

    bool IsInteractive() const { return Interactable && IsActiveAndEnabled(); }

    // The first touch went down on this control.
    virtual void OnPointerDown() {}
    // That touch ended; inside tells whether it ended on this control.
    virtual void OnPointerUp(bool inside) { (void)inside; }
};

} // namespace engine
