#pragma once

#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Graphic;

// A control that runs its listeners when clicked: the first touch goes down on it and ends on it,
// or the keyboard presses it. While pressed, its target graphic is tinted. A button with a hold
// listener is held, not clicked, by a finger: the listener runs with true as the finger goes down
// and with false as it lifts; the mouse and the keyboard still click it.
class Button : public Behaviour<Button, Selectable> {
public:
    // The graphic tinted while pressed; none takes the graphic on the button's own object.
    Ref<Graphic> TargetGraphic;
    Color PressedTint{0.78f, 0.78f, 0.78f, 1};

    void AddListener(std::function<void()> listener) { m_OnClick.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_OnClick.clear(); }
    int ListenerCount() const { return static_cast<int>(m_OnClick.size()); }
    void SetHoldListener(std::function<void(bool held)> listener) { m_OnHold = std::move(listener); }
    // Runs the listeners as a click does, when the button is interactive.
    void Click();

    void OnPointerDown() override;
    void OnPointerUp(bool inside) override;
    void OnSubmit() override { Click(); }

protected:
    void OnDisable() override;

private:
    Graphic* Tinted() const;

    std::vector<std::function<void()>> m_OnClick;
    std::function<void(bool)> m_OnHold;
    // A finger holds the button now: its release ends the hold instead of clicking.
    bool m_Holding = false;
};

} // namespace engine
