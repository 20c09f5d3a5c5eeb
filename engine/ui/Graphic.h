#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

class CanvasBatch;
struct CanvasDrawContext;
struct UIPlacement;

// A visible UI element: puts its quads into the canvas's batch each frame it is drawn.
class Graphic : public Component {
public:
    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    // Whether pointer presses stop at this element (and reach the control it belongs to).
    bool RaycastTarget = true;

    // A controls' multiplier over the colour, such as the darkening of a pressed button.
    Color StateTint() const { return m_StateTint; }
    void SetStateTint(Color tint) { m_StateTint = tint; }

    // Called for every graphic of a frame before any of them is populated; text lays out here.
    virtual void Prepare(const UIPlacement& placement, const CanvasDrawContext& context);
    virtual void Populate(CanvasBatch& batch, const UIPlacement& placement,
                          const CanvasDrawContext& context) = 0;

protected:
    // The colour times the state tint.
    Color VertexColor() const;

private:
    Color m_Color = Color::White();
    Color m_StateTint = Color::White();
};

} // namespace engine
