/*
 * Sends wrap and filter modes to the GL texture bound to GL_TEXTURE_2D, remembering the last ones
 * sent so that unchanged modes cost no GL calls.
 */
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>

namespace engine {

void Texture::ApplySamplerState() const {
    // The valid flag forces a first application to each new GL texture, even when the modes equal
    // the remembered ones.
    if (m_AppliedValid && m_AppliedWrap == m_WrapMode && m_AppliedFilter == m_FilterMode)
        return;
    const GLint wrap = m_WrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint filter = m_FilterMode == engine::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // GL's default minifying filter expects mipmaps; neither filter chosen here does.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    m_AppliedValid = true;
    m_AppliedWrap = m_WrapMode;
    m_AppliedFilter = m_FilterMode;
}

} // namespace engine
