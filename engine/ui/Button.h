#pragma once

#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Graphic;

// A control that runs its listeners when clicked: the first touch goes down on it and ends on it.
// While pressed, its target graphic is tinted.
class Button : public Behaviour<Button, Selectable> {
public:
    // The graphic tinted while pressed; none takes the graphic on the button's own object.
    Ref<Graphic> TargetGraphic;
    Color PressedTint{0.78f, 0.78f, 0.78f, 1};

    void AddListener(std::function<void()> listener) { m_OnClick.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_OnClick.clear(); }
    int ListenerCount() const { return static_cast<int>(m_OnClick.size()); }
    // Runs the listeners as a click does, when the button is interactive.
    void Click();

    void OnPointerDown() override;
    void OnPointerUp(bool inside) override;

protected:
    void OnDisable() override;

private:
    Graphic* Tinted() const;

    std::vector<std::function<void()>> m_OnClick;
};

} // namespace engine
