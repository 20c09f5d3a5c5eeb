/*
 * Draws each segment as solid quads from the atlas's white block, converted from screen pixels to
 * canvas space by the canvas above this object. The dark pass covers all segments before the
 * bright pass begins, so that no dark stroke hides a bright one where segments meet.
 */
#include "engine/ui/OutlineGraphic.h"

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/FontAtlas.h"

#include <algorithm>
#include <utility>

namespace engine {

void OutlineGraphic::Populate(CanvasBatch& batch, const UIPlacement&, const CanvasDrawContext&) {
    const Canvas* canvas = GetSceneObject().GetComponentInParent<Canvas>();
    if (!canvas || m_Segments.empty())
        return;
    const Color tint = VertexColor();
    for (const auto& [color, width] : {std::pair{Dark, DarkWidth}, std::pair{Bright, BrightWidth}}) {
        const Color shown{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
        if (shown.a <= 0 || width <= 0)
            continue;
        for (const Segment& segment : m_Segments) {
            // Each stroke runs past the segment's ends by half its width, so that corners close.
            const float half = width / 2;
            // Minimum and maximum let a segment run in either direction. From (10, 20) to (50, 20)
            // at width 4, the quad covers x 8 to 52 and y 18 to 22.
            const Vector2 low = canvas->ScreenToCanvasPoint({std::min(segment.From.x, segment.To.x) - half,
                                                             std::min(segment.From.y, segment.To.y) - half});
            const Vector2 high = canvas->ScreenToCanvasPoint({std::max(segment.From.x, segment.To.x) + half,
                                                              std::max(segment.From.y, segment.To.y) + half});
            batch.AddQuad(&FontAtlas::Shared(), {low.x, low.y, high.x - low.x, high.y - low.y},
                          FontAtlas::Shared().WhiteUv(), shown);
        }
    }
}

} // namespace engine
