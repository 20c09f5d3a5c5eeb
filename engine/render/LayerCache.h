#pragma once

#include "engine/Component.h"
#include "engine/Matrix4.h"
#include "engine/Ref.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/GraphicsDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class RenderTexture;

// Keeps the image of layers that do not change in a texture: an opaque base and the renderers
// drawn over it, inside it. While their draws stay the same from frame to frame, the camera of
// this object draws the base's mesh once with the kept image, texel for texel, instead of the base
// and every layer over it. What is drawn over the base only lands on it, so the kept image does not
// depend on what lies under the base. Anything drawn between them that overlaps the base, or a
// base that is not opaque, draws them the plain way.
class LayerCache : public Behaviour<LayerCache> {
public:
    // One draw of the camera, in drawing order.
    struct Draw {
        const MeshRenderer* Renderer;
        const Mesh* DrawnMesh;
        const Material* DrawnMaterial;
        Matrix4 Model;
    };

    Ref<MeshRenderer> Base;
    std::vector<Ref<MeshRenderer>> Over;

    LayerCache();
    LayerCache(const LayerCache& other);
    ~LayerCache() override;

    // Decides how this frame draws the camera's draws: true when the kept image stands for the
    // base and the layers over it (then Skips tells which draws to leave out and DrawKept draws
    // the image at the base's place); false to draw every one of them.
    bool Prepare(GraphicsDevice& device, const std::vector<Draw>& draws, const Matrix4& viewProjection);
    bool Skips(std::size_t index) const;
    bool IsBase(std::size_t index) const { return index == m_BaseIndex; }
    void DrawKept(GraphicsDevice& device, const Matrix4& viewProjection);

    // How many times the kept image was drawn anew, and whether the last frame drew it.
    int Rebuilds() const { return m_Rebuilds; }
    bool LastFrameKept() const { return m_LastKept; }

private:
    // The group's draws in drawing order, their viewport-space bounds; false when the group cannot
    // be kept this frame.
    bool Collect(const GraphicsDevice& device, const std::vector<Draw>& draws, const Matrix4& viewProjection);
    std::uint64_t Signature(const GraphicsDevice& device) const;
    bool Rebuild(GraphicsDevice& device);
    void IssueJoined(GraphicsDevice& device);

    std::vector<std::size_t> m_Indices;
    std::vector<GraphicsDevice::MeshDraw> m_Resolved;
    std::size_t m_BaseIndex = static_cast<std::size_t>(-1);
    PixelRect m_Bounds{};
    Matrix4 m_BaseModel;
    std::uint64_t m_Previous = 0;
    std::uint64_t m_Kept = 0;
    std::uint64_t m_KeptGeneration = 0;
    std::shared_ptr<RenderTexture> m_Image;
    std::shared_ptr<Material> m_KeptMaterial;
    int m_Rebuilds = 0;
    bool m_LastKept = false;
};

} // namespace engine
