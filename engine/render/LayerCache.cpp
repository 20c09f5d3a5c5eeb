/*
 * Replaces a stack of unchanging draws by one textured draw. Prepare runs first in a frame:
 * Collect picks the group out of the camera's draws, Signature hashes their state with the target
 * and viewport, and Rebuild draws them into a texture once the hash repeats from one frame to the
 * next. When Prepare returns true, the caller leaves out the draws that Skips reports and calls
 * DrawKept in the base's place. When it returns false, m_Indices is empty, so Skips holds nothing
 * back.
 */
#include "engine/render/LayerCache.h"

#include "engine/render/ByteHasher.h"
#include "engine/render/DrawShortcuts.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshMerger.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenRecorder.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace engine {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Edges may touch: x from 10 to 20 lies inside 0 to 20. A layer that covers no pixels counts as
// inside.
bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.Empty() ||
           (inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1);
}

} // namespace

LayerCache::LayerCache() = default;

// A clone keeps the group but draws its own image.
LayerCache::LayerCache(const LayerCache& other) : Behaviour(other), Base(other.Base), Over(other.Over) {}

LayerCache::~LayerCache() = default;

// The binary search relies on m_Indices being ascending, which Collect ensures by walking the
// draws in order.
bool LayerCache::Skips(std::size_t index) const {
    return std::binary_search(m_Indices.begin(), m_Indices.end(), index);
}

// Fills m_Indices and m_Resolved in step, so m_Resolved[k] belongs to draws[m_Indices[k]] and the
// base comes first. A false return can leave them partly filled; Prepare then clears m_Indices.
bool LayerCache::Collect(const GraphicsDevice& device, const std::vector<Draw>& draws,
                         const Matrix4& viewProjection) {
    m_Indices.clear();
    m_Resolved.clear();
    m_BaseIndex = kNone;
    const MeshRenderer* base = Base.Get();
    if (!base)
        return false;
    std::vector<const MeshRenderer*> over;
    for (const Ref<MeshRenderer>& renderer : Over)
        if (const MeshRenderer* live = renderer.Get())
            over.push_back(live);
    std::sort(over.begin(), over.end());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const MeshRenderer* renderer = draws[i].Renderer;
        if (renderer == base)
            m_BaseIndex = i;
        else if (!std::binary_search(over.begin(), over.end(), renderer))
            continue;
        // A layer drawn before the base would lie under it.
        if (m_BaseIndex == kNone)
            return false;
        m_Indices.push_back(i);
    }
    if (m_BaseIndex == kNone)
        return false;
    m_BaseModel = draws[m_BaseIndex].Model;
    const PixelRect viewport = ScreenRecorder::ViewportOf(device);
    for (std::size_t i : m_Indices) {
        const Draw& draw = draws[i];
        m_Resolved.push_back(
            device.Resolved(*draw.DrawnMesh, *draw.DrawnMaterial, draw.Model, viewProjection));
    }
    if (m_Resolved.front().Blend != static_cast<int>(BlendMode::Opaque))
        return false;
    m_Bounds = ScreenRecorder::MeshBounds(m_Resolved.front(), viewport);
    if (m_Bounds.Empty())
        return false;
    // Starts at 1 because entry 0 is the base. A layer reaching past the base would lose its outer
    // part, as DrawKept draws only the base's mesh.
    for (std::size_t k = 1; k < m_Resolved.size(); ++k)
        if (!Inside(ScreenRecorder::MeshBounds(m_Resolved[k], viewport), m_Bounds))
            return false;
    // What is drawn between the group's draws, or before the base with depth that it tests, would
    // change what the kept image shows.
    const std::size_t last = m_Indices.back();
    // Later draws land on the kept image just as they would on the layers, so the walk stops at
    // the last one. With the base at 2 and layers at 3 and 5, it looks at 0, 1 and 4.
    for (std::size_t i = 0; i < last; ++i) {
        if (i >= m_BaseIndex && Skips(i))
            continue;
        const Draw& draw = draws[i];
        if (i < m_BaseIndex && !draw.DrawnMaterial->DepthWrite)
            continue;
        const GraphicsDevice::MeshDraw other =
            device.Resolved(*draw.DrawnMesh, *draw.DrawnMaterial, draw.Model, viewProjection);
        if (ScreenRecorder::MeshBounds(other, viewport).Overlaps(m_Bounds))
            return false;
    }
    return true;
}

// Zero is reserved for a group that must not be kept, and m_Previous uses it for no signature yet,
// so a real hash of 0 becomes 1.
std::uint64_t LayerCache::Signature(const GraphicsDevice& device) const {
    ByteHasher hash;
    hash.Add(GraphicsContext::Generation());
    hash.Add(device.RenderTarget());
    const PixelRect viewport = ScreenRecorder::ViewportOf(device);
    hash.Add(viewport.x0);
    hash.Add(viewport.y0);
    hash.Add(viewport.x1);
    hash.Add(viewport.y1);
    for (const GraphicsDevice::MeshDraw& draw : m_Resolved) {
        bool isVolatile = false;
        hash.Add(ScreenRecorder::SignatureOf(draw, isVolatile));
        // A texture that changes without telling is never kept.
        if (isVolatile)
            return 0;
    }
    const std::uint64_t value = hash.Value();
    return value == 0 ? 1 : value;
}

// With nothing kept and the same signature from frame 1 on, frame 1 draws plainly, frame 2 finds
// it in m_Previous and rebuilds, and frame 3 finds it in m_Kept and reuses the image.
bool LayerCache::Prepare(GraphicsDevice& device, const std::vector<Draw>& draws,
                         const Matrix4& viewProjection) {
    m_LastKept = false;
    m_Indices.clear();
    // The plain way, drawn for comparison, leaves what was kept alone.
    if (!DrawShortcuts::Enabled() || !IsActiveAndEnabled())
        return false;
    if (!Collect(device, draws, viewProjection)) {
        // The group must now hold still for a frame again before a rebuild. m_Kept stays, so if
        // its signature returns, the image serves at once.
        m_Previous = 0;
        m_Indices.clear();
        return false;
    }
    const std::uint64_t signature = Signature(device);
    const bool kept =
        signature != 0 && signature == m_Kept && m_Image && m_KeptGeneration == GraphicsContext::Generation();
    // Layers that changed since the last frame are likely to change again: drawn plainly until
    // they hold still for a frame.
    const bool settled = signature != 0 && signature == m_Previous;
    m_Previous = signature;
    if (kept || (settled && Rebuild(device))) {
        m_Kept = signature;
        m_LastKept = true;
        return true;
    }
    m_Indices.clear();
    return false;
}

// Drawn as the screen's recorder would draw the same draws, runs joined, on a target of the
// same size under the same viewport: the very pixels that drawing them there gives.
void LayerCache::IssueJoined(GraphicsDevice& device) {
    MeshMerger merger;
    std::vector<const GraphicsDevice::MeshDraw*> run;
    // Each candidate is compared with the run's first draw, and the run ends at the first misfit,
    // which keeps the drawing order. If entries 1 to 3 join, i goes from 1 to 4; if Join refuses,
    // entry 1 is issued alone.
    for (std::size_t i = 0; i < m_Resolved.size();) {
        run.clear();
        if (MeshMerger::Joinable(m_Resolved[i]))
            for (std::size_t j = i;
                 j < m_Resolved.size() && MeshMerger::CanJoin(m_Resolved[i], m_Resolved[j]); ++j)
                run.push_back(&m_Resolved[j]);
        GraphicsDevice::MeshDraw joined;
        if (run.size() >= 2 && merger.Join(run, joined)) {
            device.Issue(joined);
            i += run.size();
        } else {
            device.Issue(m_Resolved[i]);
            ++i;
        }
    }
}

bool LayerCache::Rebuild(GraphicsDevice& device) {
    const PixelRect viewport = ScreenRecorder::ViewportOf(device);
    // The size is the viewport's far edges, not its extent, so the unchanged GL viewport fits: x
    // from 100 to 900 needs an image 900 wide, with the first 100 columns unused.
    if (!m_Image || m_Image->Width() != viewport.x1 || m_Image->Height() != viewport.y1) {
        m_Image = RenderTexture::Create(viewport.x1, viewport.y1, 0);
        m_Image->Name = "LayerCache";
        m_Image->SetFilterMode(FilterMode::Point);
        m_Image->SetWrapMode(TextureWrapMode::Clamp);
    }
    const unsigned framebuffer = m_Image->Framebuffer();
    if (framebuffer == 0)
        return false;
    // Nothing is cleared: only what the opaque base covers is ever read back.
    RenderTexture* target = device.RenderTarget();
    device.SetScissor(nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    m_Image->MarkDrawnInto();
    IssueJoined(device);
    // The switch was made directly in GL, so the device's own framebuffer has to be bound again
    // here; a null target means the default one.
    glBindFramebuffer(GL_FRAMEBUFFER,
                      target ? target->Framebuffer() : GraphicsContext::Current()->DefaultFramebuffer());
    if (!m_KeptMaterial)
        m_KeptMaterial = std::make_shared<Material>(std::string("Hidden/KeptImage"), "LayerCache");
    m_KeptMaterial->DepthTest = m_Resolved.front().DepthTest;
    m_KeptMaterial->DepthWrite = m_Resolved.front().DepthWrite;
    m_KeptMaterial->SetMainTexture(m_Image);
    m_KeptGeneration = GraphicsContext::Generation();
    ++m_Rebuilds;
    return true;
}

// Call only after Prepare returned true for this frame, since the mesh and model matrix come from
// that frame's Collect.
void LayerCache::DrawKept(GraphicsDevice& device, const Matrix4& viewProjection) {
    device.DrawMesh(*m_Resolved.front().DrawnMesh, *m_KeptMaterial, m_BaseModel, viewProjection);
}

} // namespace engine
