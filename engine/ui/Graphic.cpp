/*
 * Multiplies a graphic's colour by its state tint, channel by channel, and supplies an empty
 * Prepare.
 */
#include "engine/ui/Graphic.h"

namespace engine {

void Graphic::Prepare(const UIPlacement&, const CanvasDrawContext&) {}

Color Graphic::VertexColor() const {
    return {m_Color.r * m_StateTint.r, m_Color.g * m_StateTint.g, m_Color.b * m_StateTint.b,
            m_Color.a * m_StateTint.a};
}

} // namespace engine
