#pragma once

#include "engine/render/ContentVersion.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>

namespace engine {

// A texture the renderer draws into: an RGBA8 colour texture with an optional depth buffer.
// Its GPU storage is made on first use (or by Create) and sampled like any texture.
class RenderTexture : public Texture {
public:
    // A render texture of that size (each clamped to 1 … 16384); depthBits 0 means no depth buffer.
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;

    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24);

    // A free pooled render texture of that size and depth, or a new one. Give it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 24);
    // Returns a temporary render texture to the pool; others (and a second release) are ignored.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Drops the free pooled render textures.
    static void ClearTemporaryPool();
    // How many free render textures the pool holds.
    static int FreeTemporaryCount();

    int Width() const override { return m_Width; }
    int Height() const override { return m_Height; }
    int DepthBits() const { return m_DepthBits; }

    // Makes the GPU storage now; false (logged) when the framebuffer cannot be completed.
    bool Create();
    bool IsCreated() const;
    // Frees the GPU storage; it is made again on next use.
    void Release();

    // The framebuffer to draw into, made on first use; 0 when it cannot be made.
    unsigned Framebuffer() const;
    unsigned BindableTexture() const override;

    // Changes whenever the texture is bound to be drawn into (and when its storage is made anew).
    std::uint64_t ContentVersion() const override { return m_Version; }
    void MarkDrawnInto() const { m_Version = NextContentVersion(); }

private:
    void DeleteGpu() const;

    int m_Width;
    int m_Height;
    int m_DepthBits;
    bool m_IsTemporary = false;
    bool m_IsFree = false;
    mutable std::uint64_t m_Generation = 0;
    mutable unsigned m_Framebuffer = 0;
    mutable unsigned m_ColorTexture = 0;
    mutable unsigned m_DepthBuffer = 0;
    mutable bool m_Failed = false;
    mutable std::uint64_t m_Version = NextContentVersion();
};

} // namespace engine
