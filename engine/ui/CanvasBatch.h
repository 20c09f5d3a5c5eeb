#pragma once

#include "engine/Color.h"
#include "engine/Matrix4.h"
#include "engine/Vector2.h"
#include "engine/render/QuadBatchRenderer.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture;

// The quads of a frame's canvases, drawn with one call per run of quads that share a texture.
// Buffers keep their capacity from frame to frame, so a steady UI allocates nothing.
class CanvasBatch {
public:
    CanvasBatch();
    ~CanvasBatch();
    CanvasBatch(const CanvasBatch&) = delete;
    CanvasBatch& operator=(const CanvasBatch&) = delete;

    void Clear();
    // Maps the areas of the quads added next to target pixels: pixel = area point * scale + offset.
    void SetTransform(Vector2 scale, Vector2 offset) {
        m_Scale = scale;
        m_Offset = offset;
    }
    // A quad over area (canvas space) showing the uv rectangle of texture, tinted by color, alpha
    // blended (opaque ones, of an opaque texture and colour, are drawn without blending, which
    // gives the same pixels). Quads without a texture are dropped.
    void AddQuad(const Texture* texture, Rect area, Rect uv, Color color);
    int QuadCount() const { return static_cast<int>(m_Vertices.size() / 4); }
    // The quad added last moves only for show (Image::Drifts).
    void MarkLastDrifting();
    // Draws the quads into the current viewport, target pixels mapped to it by projection; returns the
    // number of draw calls made. Needs the graphics context to be current.
    int Draw(const Matrix4& projection);
    // The same onto a viewport just cleared to clearColor, which lets leading quads that did not
    // change since the last such draw come from an image kept of them.
    int DrawOverClear(const Matrix4& projection, Color clearColor);

private:
    Vector2 m_Scale{1, 1};
    Vector2 m_Offset;
    std::vector<QuadVertex> m_Vertices;
    std::vector<QuadRun> m_Segments;
    // One byte per quad, 1 for a drifting one; shorter than the quads when the last ones are not.
    std::vector<std::uint8_t> m_Drifting;
    QuadBatchRenderer m_Renderer;
};

} // namespace engine
