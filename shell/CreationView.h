#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector2.h"

namespace engine {
class Canvas;
class RectTransform;
} // namespace engine

// The creation mode's view: the main camera shows the board and the whole packed heap in the
// screen's band between the panel's top rows and its buttons at the bottom, whatever the heap's
// size; the wheel zooms that view, board and heap together. The game's own view is untouched.
class CreationView : public engine::SceneSingleton<CreationView> {
public:
    engine::Ref<engine::Canvas> PanelCanvas;
    // The lowest element of the rows at the top and the highest of the rows at the bottom.
    engine::Ref<engine::RectTransform> TopRowsEnd;
    engine::Ref<engine::RectTransform> BottomRowsStart;
    // The packing area's floor (world y): the heap lies on it, so the view keeps room down to it.
    float HeapFloorY = -7;
    // The wheel's zoom over the fitted view, and its limits.
    float Zoom = 1;
    static constexpr float kMinZoom = 1, kMaxZoom = 4;

protected:
    void Awake() override { s_ActiveInstance = this; }
    void LateUpdate() override;

private:
    void Fit();
};
