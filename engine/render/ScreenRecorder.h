#pragma once

#include "engine/Color.h"
#include "engine/Matrix4.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/MeshMerger.h"
#include "engine/render/QuadBatchRenderer.h"

#include <cstdint>
#include <vector>

namespace engine {

// Draws a frame on the screen again only where it differs from the last one. While the cameras
// render, the screen's clears and draws are recorded with what they hand to GL and where they land;
// at the frame's end the record is compared with the previous frame's, and only the rectangles
// whose draws changed are drawn again, scissored, over what the screen still holds. The screen
// must keep its pixels from frame to frame (GraphicsContext::ScreenPersists). Drawing the same draws
// inside a scissor gives the very pixels that drawing them whole would, so every frame is the image
// it would be without the recorder. Anything the record cannot follow (a render texture drawn
// mid-frame, a blit or overlay on the screen, pixels read back, a draw outside a frame) makes the
// frame, and the next one, whole.
class ScreenRecorder {
public:
    // The recorder of the frame being rendered, or null (outside a frame, or the frame went untracked).
    static ScreenRecorder* Recording() { return s_Recording; }
    // The screen was drawn on outside a recorded frame: the next frame is drawn whole.
    static void ScreenTouched() {
        Shared().m_PreviousValid = false;
        Shared().m_LastFrameUnchanged = false;
    }
    // In how many rectangles the last finished frame was drawn in part (0: whole, or nothing).
    static int LastPartialRects() { return Shared().m_LastPartialRects; }
    // True when the last frame was recorded and left the screen as the frame before it: a backend
    // that keeps its frames elsewhere need not present it.
    static bool LastFrameUnchanged() { return Shared().m_LastFrameUnchanged; }
    // True when the last frame was recorded and what changed in it were drifting quads alone
    // (QuadBatchRenderer::SetDriftingQuads): such frames may come at a lower rate.
    static bool LastFrameOnlyDrifted() { return Shared().m_LastFrameOnlyDrifted; }

    // Starts recording the frame on the current context, unless it cannot keep the screen or the
    // renderer's shortcuts are off.
    static void BeginFrame();
    // Draws what the frame changed and ends it.
    static void EndFrame();

    // Draws every recorded draw whole now; the rest of the frame draws straight away.
    void Untrack(GraphicsDevice& device);

    void AddClear(const GraphicsDevice& device, bool color, bool depth, Color clearColor);
    void AddMesh(const GraphicsDevice& device, GraphicsDevice::MeshDraw draw);
    // A hash of everything a draw hands GL; isVolatile when it samples a texture that changes
    // without telling.
    static std::uint64_t SignatureOf(const GraphicsDevice::MeshDraw& draw, bool& isVolatile);
    // The pixels of the viewport that a draw can touch.
    static PixelRect MeshBounds(const GraphicsDevice::MeshDraw& draw, PixelRect viewport);
    // The device's viewport as pixel bounds.
    static PixelRect ViewportOf(const GraphicsDevice& device);

    void AddQuads(QuadBatchRenderer& renderer, const Matrix4& projection,
                  const std::vector<QuadVertex>& vertices, const std::vector<QuadRun>& runs,
                  const std::vector<std::uint8_t>& drifting = {});

private:
    enum class Kind { Clear, Mesh, Quads };
    struct Packet {
        Kind What;
        PixelRect Viewport;
        PixelRect Bounds;
        // Clear
        bool Colour = false, Depth = false;
        Color ClearColour;
        // Mesh
        GraphicsDevice::MeshDraw Draw;
        std::uint64_t Signature = 0;
        bool Volatile = false;
        // Quads
        QuadBatchRenderer* Renderer = nullptr;
        Matrix4 Projection;
        std::vector<QuadVertex> Vertices;
        std::vector<QuadRun> Runs;
        std::vector<QuadRunKey> Keys;
        std::vector<std::uint8_t> Drifting;
    };
    struct Frame {
        std::uint64_t Generation = 0;
        int Width = 0, Height = 0;
        std::vector<Packet> Packets;
    };

    static ScreenRecorder& Shared();
    static PixelRect QuadBounds(const Packet& packet, int firstQuad, int quadCount);

    void Damage(DamageRegion& region) const;
    void DamageQuads(const Packet& now, const Packet& before, DamageRegion& region) const;
    void Draw(GraphicsDevice& device, const std::vector<PixelRect>& rects, bool whole);
    static void CollectRun(const std::vector<const Packet*>& packets, std::size_t first,
                           std::vector<const GraphicsDevice::MeshDraw*>& run);
    void DrawPackets(GraphicsDevice& device, const std::vector<const Packet*>& packets,
                     const PixelRect* rect);
    static void SetUp(GraphicsDevice& device, const Packet& packet, const PixelRect* scissor);
    void DrawPacket(GraphicsDevice& device, const Packet& packet, const PixelRect* scissor);

    static inline ScreenRecorder* s_Recording = nullptr;
    Frame m_Current;
    Frame m_Previous;
    bool m_PreviousValid = false;
    int m_LastPartialRects = 0;
    bool m_LastFrameUnchanged = false;
    bool m_LastFrameOnlyDrifted = false;
    // While the damage is gathered: whether anything but a drifting quad changed.
    mutable bool m_OtherChanged = false;
    MeshMerger m_Merger;
};

} // namespace engine
