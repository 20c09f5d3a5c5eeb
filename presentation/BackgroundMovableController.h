#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"
#include "engine/ui/Canvas.h"

// A decorative element of the background that drifts at a constant velocity and wraps around the
// edges of its canvas.
class BackgroundMovableController : public engine::Behaviour<BackgroundMovableController> {
public:
    // Velocity in canvas units per second.
    engine::Vector2 m_MoveSpeed;

    void SetParentCanvas(engine::Canvas* canvas) { m_ParentCanvas = canvas; }
    // Fills an unset canvas with the nearest one on this object or an ancestor, as the editor does.
    void OnValidate();

    // A position that has left the span −canvas/2 … canvas/2 re-enters just outside the other edge.
    static float Wrap(float position, float elementSize, float canvasSize);

protected:
    void Update() override;

    engine::Ref<engine::Canvas> m_ParentCanvas;
};
