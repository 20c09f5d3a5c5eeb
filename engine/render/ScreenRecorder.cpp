/*
 * Records a frame's clears, mesh draws and quad batches as packets, compares them by position with
 * the previous frame's, and redraws the screen rectangles that differ. BeginFrame opens the
 * recording, the Add methods append to the current frame, and EndFrame gathers the damage, replays
 * the packets and swaps the two frames. Untrack leaves this path early by replaying everything so
 * far and dropping the previous frame. The replay keeps the recorded order, joining neighbouring
 * mesh draws where the merger allows it.
 */
#include "engine/render/ScreenRecorder.h"

#include "engine/render/ByteHasher.h"
#include "engine/render/DrawShortcuts.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshMerger.h"
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Where a point of clip space lands on the viewport, in pixels.
void ToPixels(const Matrix4& m, float x, float y, float z, PixelRect viewport, float& px, float& py,
              bool& behind) {
    // The matrix is stored by columns, so a row is read in steps of four. The z row is left out,
    // as only x, y and w decide the pixel.
    const float cx = m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12];
    const float cy = m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13];
    const float cw = m.m[3] * x + m.m[7] * y + m.m[11] * z + m.m[15];
    // Dividing by a w of zero or less gives no usable position. Written as a negated comparison,
    // the test also catches NaN; px and py are then left as they were.
    if (!(cw > 1e-6f)) {
        behind = true;
        return;
    }
    // Clip range -1 to 1 maps to the viewport's edges: with x0 100 and x1 300, a cx / cw of 0
    // lands at 100 + 1 * 0.5 * 200 = 200.
    px = static_cast<float>(viewport.x0) +
         (cx / cw + 1) * 0.5f * static_cast<float>(viewport.x1 - viewport.x0);
    py = static_cast<float>(viewport.y0) +
         (cy / cw + 1) * 0.5f * static_cast<float>(viewport.y1 - viewport.y0);
}

// The pixels a box of points can touch, a pixel wider on every side for rounding.
class PixelBox {
public:
    void Add(float x, float y) {
        m_MinX = std::min(m_MinX, x);
        m_MinY = std::min(m_MinY, y);
        m_MaxX = std::max(m_MaxX, x);
        m_MaxY = std::max(m_MaxY, y);
    }
    PixelRect Rect(PixelRect viewport) const {
        // No point was added, so the box is still inside out and touches nothing.
        if (m_MinX > m_MaxX)
            return {};
        // Converting a float outside the range of int is undefined, so far-off points are clamped
        // first.
        const auto clampToInt = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
        // Points from x 10.3 to 20.2 give 9 to 22 before clipping: 10 - 1 and 21 + 1.
        return PixelRect{clampToInt(std::floor(m_MinX)) - 1, clampToInt(std::floor(m_MinY)) - 1,
                         clampToInt(std::ceil(m_MaxX)) + 1, clampToInt(std::ceil(m_MaxY)) + 1}
            .Clipped(viewport);
    }

private:
    // Starts inside out, so the first point sets both ends.
    float m_MinX = 1e30f, m_MinY = 1e30f, m_MaxX = -1e30f, m_MaxY = -1e30f;
};

} // namespace

ScreenRecorder& ScreenRecorder::Shared() {
    static ScreenRecorder recorder;
    return recorder;
}

void ScreenRecorder::BeginFrame() {
    ScreenRecorder& recorder = Shared();
    s_Recording = nullptr;
    recorder.m_LastPartialRects = 0;
    recorder.m_LastFrameUnchanged = false;
    recorder.m_LastFrameOnlyDrifted = false;
    GraphicsContext* context = GraphicsContext::Current();
    if (!context || !DrawShortcuts::Enabled() || !context->ScreenPersists()) {
        // This frame reaches the screen unrecorded, so the older record no longer describes what
        // the screen holds.
        recorder.m_PreviousValid = false;
        return;
    }
    recorder.m_Current.Generation = GraphicsContext::Generation();
    recorder.m_Current.Width = context->DrawableWidth();
    recorder.m_Current.Height = context->DrawableHeight();
    // After a swap this still holds the packets of an older frame.
    recorder.m_Current.Packets.clear();
    s_Recording = &recorder;
}

void ScreenRecorder::EndFrame() {
    ScreenRecorder& recorder = Shared();
    // BeginFrame declined or Untrack ended the recording. Both have already marked the previous
    // frame invalid, so the next recorded one is drawn whole.
    if (s_Recording != &recorder)
        return;
    // Ended before the replay, so the draws issued below find no open recording to join.
    s_Recording = nullptr;
    const Frame& now = recorder.m_Current;
    const Frame& before = recorder.m_Previous;
    DamageRegion region({0, 0, now.Width, now.Height});
    recorder.m_OtherChanged = false;
    // A new context generation or size means the old pixels cannot be relied on. Equal packet
    // counts are also what lets Damage index both lists with one counter.
    if (!recorder.m_PreviousValid || before.Generation != now.Generation || before.Width != now.Width ||
        before.Height != now.Height || before.Packets.size() != now.Packets.size()) {
        recorder.m_OtherChanged = true;
        region.AddWhole();
    } else {
        recorder.Damage(region);
    }
    recorder.m_LastFrameUnchanged = region.IsEmpty();
    // A region grown whole stops the comparison early, so what else changed is not known.
    recorder.m_LastFrameOnlyDrifted = !region.IsEmpty() && !region.IsWhole() && !recorder.m_OtherChanged;
    recorder.Draw(GraphicsContext::Current()->Device(), region.Rects(), region.IsWhole());
    // The finished frame becomes the one to compare with, without copying its packets.
    std::swap(recorder.m_Current, recorder.m_Previous);
    recorder.m_PreviousValid = true;
}

// Recording stops before the replay, as in EndFrame. What follows in this frame is not recorded,
// so the previous frame is marked invalid and the next one cannot be compared with a partial list.
void ScreenRecorder::Untrack(GraphicsDevice& device) {
    if (s_Recording != this)
        return;
    s_Recording = nullptr;
    Draw(device, {{0, 0, m_Current.Width, m_Current.Height}}, true);
    m_Current.Packets.clear();
    m_PreviousValid = false;
}

// Turns origin and size into corners: x 10 with width 300 becomes x0 10 and x1 310.
PixelRect ScreenRecorder::ViewportOf(const GraphicsDevice& device) {
    return {device.ViewportX(), device.ViewportY(), device.ViewportX() + device.ViewportWidth(),
            device.ViewportY() + device.ViewportHeight()};
}

void ScreenRecorder::AddClear(const GraphicsDevice& device, bool color, bool depth, Color clearColor) {
    Packet packet{};
    packet.What = Kind::Clear;
    packet.Viewport = packet.Bounds = ViewportOf(device);
    packet.Colour = color;
    packet.Depth = depth;
    packet.ClearColour = clearColor;
    m_Current.Packets.push_back(std::move(packet));
}

void ScreenRecorder::AddMesh(const GraphicsDevice& device, GraphicsDevice::MeshDraw draw) {
    Packet packet{};
    packet.What = Kind::Mesh;
    packet.Viewport = ViewportOf(device);
    // Bounds and signature are taken before the draw is moved into the packet, since draw must not
    // be read after that.
    packet.Bounds = MeshBounds(draw, packet.Viewport);
    // Computed now rather than at the comparison, so it captures the mesh and texture versions as
    // they were when drawn.
    packet.Signature = SignatureOf(draw, packet.Volatile);
    packet.Draw = std::move(draw);
    m_Current.Packets.push_back(std::move(packet));
}

// Needs a current context. Vertices, runs and drift flags are copied, so the caller may reuse its
// buffers, but the renderer is kept by pointer and must live until the packet is replayed in
// EndFrame or Untrack.
void ScreenRecorder::AddQuads(QuadBatchRenderer& renderer, const Matrix4& projection,
                              const std::vector<QuadVertex>& vertices, const std::vector<QuadRun>& runs,
                              const std::vector<std::uint8_t>& drifting) {
    GraphicsContext* context = GraphicsContext::Current();
    Packet packet{};
    packet.What = Kind::Quads;
    packet.Viewport = ViewportOf(context->Device());
    packet.Renderer = &renderer;
    packet.Projection = projection;
    packet.Vertices = vertices;
    packet.Runs = runs;
    packet.Drifting = drifting;
    for (const QuadRun& run : runs)
        packet.Keys.push_back(QuadRunKey::Of(run));
    // A quad is four consecutive vertices, so 12 vertices are quads 0 to 2.
    packet.Bounds = QuadBounds(packet, 0, static_cast<int>(vertices.size() / 4));
    m_Current.Packets.push_back(std::move(packet));
}

// Quad 2 alone reads vertices 8 to 11; the end is capped at the vertex count. A count of zero
// gives an empty rectangle, and one vertex behind the viewer gives the whole viewport, as its
// projection cannot be bounded.
PixelRect ScreenRecorder::QuadBounds(const Packet& packet, int firstQuad, int quadCount) {
    PixelBox box;
    bool behind = false;
    const std::size_t end =
        std::min(packet.Vertices.size(), static_cast<std::size_t>(firstQuad + quadCount) * 4);
    for (std::size_t i = static_cast<std::size_t>(firstQuad) * 4; i < end; ++i) {
        float px = 0, py = 0;
        ToPixels(packet.Projection, packet.Vertices[i].x, packet.Vertices[i].y, 0, packet.Viewport, px, py,
                 behind);
        if (behind)
            return packet.Viewport;
        box.Add(px, py);
    }
    return box.Rect(packet.Viewport);
}

PixelRect ScreenRecorder::MeshBounds(const GraphicsDevice::MeshDraw& draw, PixelRect viewport) {
    const Vector3 lo = draw.DrawnMesh->BoundsMin(), hi = draw.DrawnMesh->BoundsMax();
    PixelBox box;
    bool behind = false;
    // The three low bits of corner pick the high or low end per axis: corner 5 is hi.x, lo.y,
    // hi.z. With all eight in front of the viewer, everything inside the box projects within their
    // pixel bounds.
    for (int corner = 0; corner < 8; ++corner) {
        float px = 0, py = 0;
        ToPixels(draw.ModelViewProjection, corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                 corner & 4 ? hi.z : lo.z, viewport, px, py, behind);
        if (behind)
            return viewport;
        box.Add(px, py);
    }
    return box.Rect(viewport);
}

std::uint64_t ScreenRecorder::SignatureOf(const GraphicsDevice::MeshDraw& draw, bool& isVolatile) {
    ByteHasher hash;
    hash.Add(draw.DrawnMesh);
    // The pointer alone would miss a mesh whose contents were changed in place.
    hash.Add(draw.DrawnMesh->Version());
    hash.Add(draw.Program);
    hash.Add(draw.Blend);
    hash.Add(draw.DepthTest);
    hash.Add(draw.DepthWrite);
    for (const GraphicsDevice::MeshDraw::Value& value : draw.Values) {
        hash.Add(value.Location);
        hash.Add(value.Kind);
        // Kind doubles as the number of floats in use, so a value of kind 4 hashes 16 bytes and
        // any unused rest of Data cannot cause a false difference.
        hash.Add(value.Data, sizeof(float) * static_cast<std::size_t>(value.Kind));
    }
    isVolatile = false;
    for (const GraphicsDevice::MeshDraw::Unit& unit : draw.Units) {
        const std::uint64_t version = unit.Bound->ContentVersion();
        // A texture that changes without telling is taken as changed every frame.
        isVolatile = isVolatile || version == 0;
        hash.Add(unit.Location);
        hash.Add(unit.Bound);
        hash.Add(version);
        hash.Add(unit.Bound->WrapMode());
        hash.Add(unit.Bound->FilterMode());
    }
    return hash.Value();
}

// Needs both frames to have the same number of packets, which EndFrame checks. The walk stops once
// the region is whole, since nothing more can be added to it.
void ScreenRecorder::Damage(DamageRegion& region) const {
    for (std::size_t i = 0; i < m_Current.Packets.size() && !region.IsWhole(); ++i) {
        const Packet& now = m_Current.Packets[i];
        const Packet& before = m_Previous.Packets[i];
        // Packets at one position that differ in kind or viewport have no common area to compare,
        // so the whole screen is redrawn.
        if (now.What != before.What || !(now.Viewport == before.Viewport)) {
            m_OtherChanged = true;
            region.AddWhole();
            return;
        }
        switch (now.What) {
        case Kind::Clear:
            if (now.Colour != before.Colour || now.Depth != before.Depth ||
                !(now.ClearColour == before.ClearColour)) {
                m_OtherChanged = true;
                region.Add(now.Viewport);
            }
            break;
        case Kind::Mesh:
            if (now.Signature != before.Signature || now.Volatile || before.Volatile) {
                m_OtherChanged = true;
                // Both places are damaged: a mesh moving from x 10-20 to 40-50 must appear at the
                // new place and be painted over at the old one.
                region.Add(now.Bounds);
                region.Add(before.Bounds);
            }
            break;
        case Kind::Quads:
            DamageQuads(now, before, region);
            break;
        }
    }
}

void ScreenRecorder::DamageQuads(const Packet& now, const Packet& before, DamageRegion& region) const {
    // A changed projection can move every quad, and the comparisons below need vertex arrays and
    // key lists of equal length. Otherwise the batch is damaged as one piece, old and new.
    if (now.Keys.size() != before.Keys.size() || now.Vertices.size() != before.Vertices.size() ||
        std::memcmp(now.Projection.m, before.Projection.m, sizeof now.Projection.m) != 0) {
        m_OtherChanged = true;
        region.Add(now.Bounds);
        region.Add(before.Bounds);
        return;
    }
    for (std::size_t k = 0; k < now.Keys.size(); ++k) {
        const QuadRunKey& key = now.Keys[k];
        // Version 0 counts as changed in each frame, as it does for mesh textures. The old area is
        // measured with the old key, because the run may have covered other quads.
        if (!(key == before.Keys[k]) || key.Version == 0) {
            m_OtherChanged = true;
            region.Add(QuadBounds(now, key.FirstQuad, key.QuadCount));
            region.Add(QuadBounds(before, before.Keys[k].FirstQuad, before.Keys[k].QuadCount));
            continue;
        }
        for (int q = key.FirstQuad; q < key.FirstQuad + key.QuadCount; ++q) {
            const std::size_t at = static_cast<std::size_t>(q) * 4;
            // The run draws with the same state, so only quads whose four vertices differ in some
            // byte are damaged, one by one.
            if (std::memcmp(&now.Vertices[at], &before.Vertices[at], sizeof(QuadVertex) * 4) != 0) {
                const auto quad = static_cast<std::size_t>(q);
                // A quad must be marked as drifting in both frames. The size checks make a short
                // or empty list mean not drifting.
                const bool drifts = quad < now.Drifting.size() && now.Drifting[quad] &&
                                    quad < before.Drifting.size() && before.Drifting[quad];
                // Drifting quads still damage the region; they only leave this flag alone, which
                // is how EndFrame recognises a frame where nothing else changed.
                m_OtherChanged = m_OtherChanged || !drifts;
                region.Add(QuadBounds(now, q, 1));
                region.Add(QuadBounds(before, q, 1));
            }
        }
    }
}

void ScreenRecorder::Draw(GraphicsDevice& device, const std::vector<PixelRect>& rects, bool whole) {
    m_LastPartialRects = whole ? 0 : static_cast<int>(rects.size());
    // With no rectangles the screen already shows this frame and is left untouched.
    if (rects.empty() || m_Current.Packets.empty())
        return;
    RenderTexture* target = device.RenderTarget();
    const PixelRect viewport = ViewportOf(device);
    device.SetRenderTarget(nullptr);
    std::vector<const Packet*> drawn;
    if (whole) {
        for (const Packet& packet : m_Current.Packets)
            drawn.push_back(&packet);
        DrawPackets(device, drawn, nullptr);
    } else {
        // Unchanged packets that overlap the rectangle are drawn again too, in recorded order,
        // because the changed ones may lie under or over them.
        for (const PixelRect& rect : rects) {
            drawn.clear();
            for (const Packet& packet : m_Current.Packets)
                if (packet.Bounds.Overlaps(rect.Clipped(packet.Viewport)))
                    drawn.push_back(&packet);
            DrawPackets(device, drawn, &rect);
        }
        // Otherwise the last rectangle would go on clipping whatever is drawn next.
        device.SetScissor(nullptr);
    }
    m_Merger.EndFrame();
    // Untrack replays in the middle of a frame, so the caller's target and viewport must be back
    // in place for its next draw.
    device.SetRenderTarget(target);
    device.SetViewport(viewport.x0, viewport.y0, viewport.x1 - viewport.x0, viewport.y1 - viewport.y0);
}

// The mesh draws from packets[first] on that can go in one call with it (none for other packets).
void ScreenRecorder::CollectRun(const std::vector<const Packet*>& packets, std::size_t first,
                                std::vector<const GraphicsDevice::MeshDraw*>& run) {
    // An empty run tells DrawPackets that the first packet cannot be joined.
    run.clear();
    const Packet& head = *packets[first];
    if (head.What != Kind::Mesh || !MeshMerger::Joinable(head.Draw))
        return;
    // Starts at the head itself and compares each packet with the head, not with its neighbour.
    // The first misfit ends the run, so no draw is moved past another packet and the order of
    // overlapping draws holds.
    for (std::size_t j = first; j < packets.size(); ++j) {
        const Packet& next = *packets[j];
        if (next.What != Kind::Mesh || !(next.Viewport == head.Viewport) ||
            !MeshMerger::CanJoin(head.Draw, next.Draw))
            return;
        run.push_back(&next.Draw);
    }
}

// Runs of mesh draws that differ only in their meshes and where they lie go in one call each.
void ScreenRecorder::DrawPackets(GraphicsDevice& device, const std::vector<const Packet*>& packets,
                                 const PixelRect* rect) {
    std::vector<const GraphicsDevice::MeshDraw*> run;
    // No step in the loop header: each pass advances i by the packets it has drawn.
    for (std::size_t i = 0; i < packets.size();) {
        const Packet& first = *packets[i];
        CollectRun(packets, i, run);
        GraphicsDevice::MeshDraw joined;
        if (run.size() >= 2 && m_Merger.Join(run, joined)) {
            // The whole run shares the head's viewport, so a single set-up serves the joined call.
            const PixelRect scissor = rect ? rect->Clipped(first.Viewport) : PixelRect{};
            SetUp(device, first, rect ? &scissor : nullptr);
            device.Issue(joined);
            i += run.size();
            continue;
        }
        // An empty run still moves on by one packet. If Join refuses a run of five, all five are
        // drawn singly here instead of trying again from the second.
        const std::size_t end = i + std::max<std::size_t>(run.size(), 1);
        for (; i < end; ++i) {
            const PixelRect scissor = rect ? rect->Clipped(packets[i]->Viewport) : PixelRect{};
            DrawPacket(device, *packets[i], rect ? &scissor : nullptr);
        }
    }
}

// A null scissor leaves the device's scissor as it is, so a whole replay counts on none being set.
void ScreenRecorder::SetUp(GraphicsDevice& device, const Packet& packet, const PixelRect* scissor) {
    if (!(ViewportOf(device) == packet.Viewport))
        device.SetViewport(packet.Viewport.x0, packet.Viewport.y0, packet.Viewport.x1 - packet.Viewport.x0,
                           packet.Viewport.y1 - packet.Viewport.y0);
    if (scissor)
        device.SetScissor(scissor);
}

void ScreenRecorder::DrawPacket(GraphicsDevice& device, const Packet& packet, const PixelRect* scissor) {
    SetUp(device, packet, scissor);
    switch (packet.What) {
    case Kind::Clear:
        // The area is passed explicitly, so a partial replay clears just the damaged part of the
        // viewport.
        device.ClearArea(packet.Colour, packet.Depth, packet.ClearColour,
                         scissor ? *scissor : packet.Viewport);
        break;
    case Kind::Mesh:
        device.Issue(packet.Draw);
        break;
    case Kind::Quads:
        if (!scissor) {
            packet.Renderer->DrawRecorded(packet.Projection, packet.Vertices, packet.Runs);
            break;
        }
        // Only the runs touching the rectangle are replayed. The full vertex array still goes
        // along, since a run's firstQuad counts from its start.
        std::vector<QuadRun> runs;
        for (const QuadRun& run : packet.Runs)
            if (QuadBounds(packet, run.firstQuad, run.quadCount).Overlaps(*scissor))
                runs.push_back(run);
        if (!runs.empty())
            packet.Renderer->DrawRecorded(packet.Projection, packet.Vertices, runs);
        break;
    }
}

} // namespace engine
