#pragma once

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace engine {

// Lines along axis-aligned segments given in screen pixels (from the lower left), each drawn as a
// dark, wide stroke under a bright, narrow one, so that the line shows over any picture: dark on
// light ones, bright on dark ones. It takes no presses. Its rectangle does not matter.
class OutlineGraphic : public Behaviour<OutlineGraphic, Graphic> {
public:
    struct Segment {
        Vector2 From;
        Vector2 To;
    };

    Color Bright{1, 0.86f, 0.2f, 1};
    Color Dark{0.04f, 0.05f, 0.1f, 1};
    // Widths of the two strokes in screen pixels.
    float BrightWidth = 4;
    float DarkWidth = 10;

    OutlineGraphic() { RaycastTarget = false; }

    void SetSegments(std::vector<Segment> segments) { m_Segments = std::move(segments); }
    const std::vector<Segment>& Segments() const { return m_Segments; }

    void Populate(CanvasBatch& batch, const UIPlacement& placement,
                  const CanvasDrawContext& context) override;

private:
    std::vector<Segment> m_Segments;
};

} // namespace engine
