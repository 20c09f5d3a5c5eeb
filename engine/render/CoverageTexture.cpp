/*
 * Turns coverage bytes kept on the CPU into a GL texture at the moment it is bound. Writers change
 * the bytes and call MarkDirty, which widens a single span of rows; BindableTexture then sends the
 * whole texture if it needs allocating, or else just that span, and empties the span.
 */
#include "engine/render/CoverageTexture.h"

#include "engine/render/GraphicsContext.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace engine {

CoverageTexture::CoverageTexture(int size)
    : m_Size(size), m_Pixels(static_cast<std::size_t>(size) * size, 0), m_DirtyMax(size) {}

void CoverageTexture::MarkDirty(int y0, int y1) {
    m_Version = NextContentVersion();
    // An empty span is replaced, not widened: after an upload it is 0, 0, and min would drag in
    // row 0. Marking 10 to 20 and then 40 to 50 gives 10 to 50, the rows between included.
    if (m_DirtyMin >= m_DirtyMax) {
        m_DirtyMin = y0;
        m_DirtyMax = y1;
    } else {
        m_DirtyMin = std::min(m_DirtyMin, y0);
        m_DirtyMax = std::max(m_DirtyMax, y1);
    }
}

// Coverage reads as white with that alpha: luminance 1, alpha the coverage. (One channel with
// swizzled reads would be smaller, but WebGL 2 has no texture swizzles.)
void CoverageTexture::UploadRows(int first, int last, bool allocate) const {
    const auto begin = static_cast<std::size_t>(first) * static_cast<std::size_t>(m_Size);
    const auto end = static_cast<std::size_t>(last) * static_cast<std::size_t>(m_Size);
    // Two bytes a texel, all preset to 255, so the loop fills in just the alpha: coverage 128
    // becomes 255, 128.
    std::vector<std::uint8_t> texels(2 * (end - begin), 255);
    for (std::size_t i = begin; i < end; ++i)
        texels[2 * (i - begin) + 1] = m_Pixels[i];
    if (allocate)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, m_Size, m_Size, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, texels.data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, m_Size, last - first, GL_LUMINANCE_ALPHA,
                        GL_UNSIGNED_BYTE, texels.data());
}

unsigned CoverageTexture::BindableTexture() const {
    if (m_GlTexture != 0 && m_GlGeneration != GraphicsContext::Generation()) {
        m_GlTexture = 0; // died with its context
        m_NeedsAllocation = true;
    }
    // At generation 0 nothing is uploaded, and the dirty rows stay marked for a later bind.
    if (GraphicsContext::Generation() == 0)
        return 0;
    if (m_GlTexture == 0) {
        glGenTextures(1, &m_GlTexture);
        m_GlGeneration = GraphicsContext::Generation();
        m_NeedsAllocation = true;
        ResetSamplerState();
    }
    glBindTexture(GL_TEXTURE_2D, m_GlTexture);
    // Rows are 2 * m_Size bytes long, which need not be a multiple of GL's default alignment of 4:
    // size 5 gives 10.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_NeedsAllocation) {
        UploadRows(0, m_Size, true);
        m_NeedsAllocation = false;
        m_DirtyMin = m_DirtyMax = 0;
        ++m_UploadCount;
    } else if (m_DirtyMin < m_DirtyMax) {
        UploadRows(m_DirtyMin, m_DirtyMax, false);
        m_DirtyMin = m_DirtyMax = 0;
        ++m_UploadCount;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ApplySamplerState();
    return m_GlTexture;
}

} // namespace engine
