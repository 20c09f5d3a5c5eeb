/*
 * Turns presses into clicks or holds: OnPointerDown() starts a hold only for a touch with a hold
 * listener set, and m_Holding tells OnPointerUp() which of the two to finish.
 */
#include "engine/ui/Button.h"

#include "engine/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* Button::Tinted() const {
    if (Graphic* target = TargetGraphic.Get())
        return target;
    return GetComponent<Graphic>();
}

void Button::Click() {
    if (!IsInteractive())
        return;
    // By index: a listener may add listeners, or clear them all.
    for (std::size_t i = 0; i < m_OnClick.size(); ++i) {
        // Runs a copy, because a listener that changes the list could destroy the stored function
        // while it is running.
        auto listener = m_OnClick[i];
        listener();
    }
}

void Button::OnPointerDown() {
    if (Graphic* graphic = Tinted())
        graphic->SetStateTint(PressedTint);
    if (m_OnHold && EventSystem::PressIsTouch()) {
        m_Holding = true;
        m_OnHold(true);
    }
}

void Button::OnPointerUp(bool inside) {
    if (Graphic* graphic = Tinted())
        graphic->SetStateTint(Color::White());
    if (m_Holding) {
        m_Holding = false;
        if (m_OnHold)
            m_OnHold(false);
    } else if (inside)
        Click();
}

void Button::OnDisable() {
    if (Graphic* graphic = Tinted())
        graphic->SetStateTint(Color::White());
    // Disabling in the middle of a hold still reports the end, so the listener is not left
    // believing it is held.
    if (m_Holding) {
        m_Holding = false;
        if (m_OnHold)
            m_OnHold(false);
    }
}

} // namespace engine
