#include "engine/render/CoverageTexture.h"

#include "engine/render/GraphicsContext.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace engine {

CoverageTexture::CoverageTexture(int size)
    : m_Size(size), m_Pixels(static_cast<std::size_t>(size) * size, 0), m_DirtyMax(size) {}

void CoverageTexture::MarkDirty(int y0, int y1) {
    if (m_DirtyMin >= m_DirtyMax) {
        m_DirtyMin = y0;
        m_DirtyMax = y1;
    } else {
        m_DirtyMin = std::min(m_DirtyMin, y0);
        m_DirtyMax = std::max(m_DirtyMax, y1);
    }
}

unsigned CoverageTexture::BindableTexture() const {
    if (m_GlTexture != 0 && m_GlGeneration != GraphicsContext::Generation()) {
        m_GlTexture = 0; // died with its context
        m_NeedsAllocation = true;
    }
    if (GraphicsContext::Generation() == 0)
        return 0;
    if (m_GlTexture == 0) {
        glGenTextures(1, &m_GlTexture);
        m_GlGeneration = GraphicsContext::Generation();
        m_NeedsAllocation = true;
        ResetSamplerState();
    }
    glBindTexture(GL_TEXTURE_2D, m_GlTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_NeedsAllocation) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_Size, m_Size, 0, GL_RED, GL_UNSIGNED_BYTE, m_Pixels.data());
        // Coverage reads as white with that alpha.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        m_NeedsAllocation = false;
        m_DirtyMin = m_DirtyMax = 0;
        ++m_UploadCount;
    } else if (m_DirtyMin < m_DirtyMax) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_DirtyMin, m_Size, m_DirtyMax - m_DirtyMin, GL_RED,
                        GL_UNSIGNED_BYTE, &m_Pixels[static_cast<std::size_t>(m_DirtyMin) * m_Size]);
        m_DirtyMin = m_DirtyMax = 0;
        ++m_UploadCount;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ApplySamplerState();
    return m_GlTexture;
}

} // namespace engine
