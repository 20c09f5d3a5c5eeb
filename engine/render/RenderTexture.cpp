/*
 * Holds a colour texture, with an optional depth and stencil buffer, that can be drawn into and
 * then sampled. The GL objects are made by the first Framebuffer call that has a context,
 * whichever method leads to it, and are made again when the context generation has moved on.
 * Temporaries are ordinary render textures that pass through a shared free pool, where they wait
 * between ReleaseTemporary and a GetTemporary of the same size and depth.
 */
#include "engine/render/RenderTexture.h"

#include "engine/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// The most free render textures kept; a capture loop of several sizes must not hoard memory.
constexpr std::size_t kMaxFreeTemporaries = 8;

std::vector<std::shared_ptr<RenderTexture>>& FreePool() {
    static std::vector<std::shared_ptr<RenderTexture>> pool;
    return pool;
}

} // namespace

// Sizes are forced into 1..16384, so 0 becomes 1, and any positive depth request becomes 24 bits:
// asking for 16 gives 24.
RenderTexture::RenderTexture(int width, int height, int depthBits)
    : m_Width(std::clamp(width, 1, 16384)), m_Height(std::clamp(height, 1, 16384)),
      m_DepthBits(depthBits > 0 ? 24 : 0) {
    SetWrapMode(TextureWrapMode::Clamp);
}

RenderTexture::~RenderTexture() {
    if (GraphicsContext* context = GraphicsContext::Current())
        context->Device().Forget(this);
    DeleteGpu();
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits) {
    return std::make_shared<RenderTexture>(width, height, depthBits);
}

// A pooled texture comes back as it was released: nothing here clears its pixels or resets its
// settings.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    auto& pool = FreePool();
    const int depth = depthBits > 0 ? 24 : 0;
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if ((*it)->m_Width == width && (*it)->m_Height == height && (*it)->m_DepthBits == depth) {
            std::shared_ptr<RenderTexture> texture = *it;
            pool.erase(it);
            texture->m_IsFree = false;
            return texture;
        }
    }
    auto texture = Create(width, height, depthBits);
    texture->m_IsTemporary = true;
    texture->Name = "TempBuffer " + std::to_string(width) + "x" + std::to_string(height);
    return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    // Refusing a texture that is already free keeps it from entering the pool twice and being
    // handed to two callers.
    if (!texture || !texture->m_IsTemporary || texture->m_IsFree)
        return;
    auto& pool = FreePool();
    texture->m_IsFree = true;
    pool.push_back(texture);
    // The ninth free texture pushes out the one released longest ago. With both flags off that one
    // becomes an ordinary texture, so releasing it again through a pointer still held does
    // nothing.
    if (pool.size() > kMaxFreeTemporaries) {
        pool.front()->m_IsFree = false;
        pool.front()->m_IsTemporary = false;
        pool.erase(pool.begin());
    }
}

void RenderTexture::ClearTemporaryPool() {
    for (auto& texture : FreePool()) {
        texture->m_IsFree = false;
        texture->m_IsTemporary = false;
    }
    FreePool().clear();
}

int RenderTexture::FreeTemporaryCount() {
    return static_cast<int>(FreePool().size());
}

bool RenderTexture::Create() {
    return Framebuffer() != 0;
}

bool RenderTexture::IsCreated() const {
    return m_Framebuffer != 0 && m_Generation == GraphicsContext::Generation();
}

void RenderTexture::Release() {
    if (GraphicsContext* context = GraphicsContext::Current())
        context->Device().Forget(this);
    DeleteGpu();
    // Lets the next use try again after a failed creation.
    m_Failed = false;
}

void RenderTexture::DeleteGpu() const {
    if (IsCreated()) {
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteTextures(1, &m_ColorTexture);
        if (m_DepthBuffer != 0)
            glDeleteRenderbuffers(1, &m_DepthBuffer);
    }
    m_Framebuffer = m_ColorTexture = m_DepthBuffer = 0;
}

unsigned RenderTexture::Framebuffer() const {
    if (IsCreated())
        return m_Framebuffer;
    // Must come before m_Generation is updated, or names left from an earlier context would pass
    // for current ones and be deleted in this one.
    DeleteGpu();
    if (m_Failed || GraphicsContext::Generation() == 0)
        return 0;
    m_Generation = GraphicsContext::Generation();
    MarkDrawnInto();
    // A texture may be made in the middle of another target's drawing, so both bindings are put
    // back below.
    GLint previousFramebuffer = 0, previousTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &m_ColorTexture);
    glBindTexture(GL_TEXTURE_2D, m_ColorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ResetSamplerState();
    ApplySamplerState();
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColorTexture, 0);
    if (m_DepthBits > 0) {
        glGenRenderbuffers(1, &m_DepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_Width, m_Height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m_DepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render texture \"" + Name + "\" (" + std::to_string(m_Width) + "x" +
                   std::to_string(m_Height) + ") cannot be made: framebuffer status " +
                   std::to_string(status));
        DeleteGpu();
        // Stops later uses from trying and logging again, until Release clears it.
        m_Failed = true;
        return 0;
    }
    return m_Framebuffer;
}

// Leaves the texture bound to the active unit, creating it first if need be; 0 means there is
// nothing to sample.
unsigned RenderTexture::BindableTexture() const {
    if (Framebuffer() == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, m_ColorTexture);
    ApplySamplerState();
    return m_ColorTexture;
}

} // namespace engine
