/*
 * Collects textured quads as four vertices each, together with runs of consecutive quads that can
 * share a draw call, and hands both to the quad renderer. Clear starts a new collection, and
 * SetTransform affects only the quads added after it.
 */
#include "engine/ui/CanvasBatch.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint8_t ToByte(float v) {
    // Clamping first keeps the result within a byte; 0.5 gives 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

CanvasBatch::CanvasBatch() = default;
CanvasBatch::~CanvasBatch() = default;

void CanvasBatch::Clear() {
    m_Vertices.clear();
    m_Segments.clear();
    m_Drifting.clear();
}

void CanvasBatch::MarkLastDrifting() {
    if (QuadCount() == 0)
        return;
    // The resize fills the gap since the last mark with zeros: with two bytes stored and five
    // quads, bytes 2 and 3 become 0 and byte 4 becomes 1.
    m_Drifting.resize(static_cast<std::size_t>(QuadCount()), 0);
    m_Drifting.back() = 1;
}

void CanvasBatch::AddQuad(const Texture* texture, Rect area, Rect uv, Color color) {
    if (!texture)
        return;
    const std::uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b), a = ToByte(color.a);
    const float x0 = area.x * m_Scale.x + m_Offset.x, y0 = area.y * m_Scale.y + m_Offset.y;
    const float x1 = (area.x + area.width) * m_Scale.x + m_Offset.x;
    const float y1 = (area.y + area.height) * m_Scale.y + m_Offset.y;
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    m_Vertices.push_back({x0, y0, u0, v0, r, g, b, a});
    m_Vertices.push_back({x1, y0, u1, v0, r, g, b, a});
    m_Vertices.push_back({x1, y1, u1, v1, r, g, b, a});
    m_Vertices.push_back({x0, y1, u0, v1, r, g, b, a});
    const bool opaque = a == 255 && texture->IsOpaque();
    // Only the last run may grow, which preserves drawing order: textures A, B, A make three runs.
    // The new quad is already counted, so a fresh run starts at QuadCount() - 1.
    if (!m_Segments.empty() && m_Segments.back().texture == texture && m_Segments.back().opaque == opaque)
        ++m_Segments.back().quadCount;
    else
        m_Segments.push_back({texture, QuadCount() - 1, 1, opaque});
}

int CanvasBatch::Draw(const Matrix4& projection) {
    m_Renderer.SetDriftingQuads(&m_Drifting);
    return m_Renderer.Draw(projection, m_Vertices, m_Segments);
}

int CanvasBatch::DrawOverClear(const Matrix4& projection, Color clearColor) {
    m_Renderer.SetDriftingQuads(&m_Drifting);
    return m_Renderer.DrawOverClear(projection, m_Vertices, m_Segments, clearColor);
}

} // namespace engine
