/*
 * Manages the GL objects of an offscreen framebuffer. Resize makes the names when there are none
 * and gives them storage of the wanted size, CopyTo blits the colour to another framebuffer, and
 * Delete ends their life. The names belong to the context they were made in, so that one must be
 * current in each of these calls.
 */
#include "engine/render/FrameStore.h"

#include "engine/render/ScreenRecorder.h"

#include <GLES3/gl3.h>

#include <stdexcept>
#include <string>

namespace engine {

// Frees no GL objects, so Delete has to be called before the store goes away.
FrameStore::~FrameStore() = default;

void FrameStore::Resize(int width, int height) {
    if (m_Framebuffer == 0) {
        glGenFramebuffers(1, &m_Framebuffer);
        glGenRenderbuffers(1, &m_Colour);
        glGenRenderbuffers(1, &m_Depth);
    }
    m_Width = width;
    m_Height = height;
    // New storage holds nothing of the frames drawn so far.
    ScreenRecorder::ScreenTouched();
    glBindRenderbuffer(GL_RENDERBUFFER, m_Colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Colour);
    // Depth and stencil share one renderbuffer, hence the combined attachment point.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("GraphicsContext: offscreen framebuffer is incomplete (status " +
                                 std::to_string(status) + ")");
    // With framebuffer 0 bound before, the store stays bound and the drawing that follows lands in
    // it; a binding of, say, 7 is put back.
    glBindFramebuffer(GL_FRAMEBUFFER, previous == 0 ? m_Framebuffer : static_cast<GLuint>(previous));
}

void FrameStore::Delete() {
    if (m_Framebuffer == 0)
        return;
    glDeleteFramebuffers(1, &m_Framebuffer);
    glDeleteRenderbuffers(1, &m_Colour);
    glDeleteRenderbuffers(1, &m_Depth);
    // Zero names make a second Delete return early and a later Resize generate new ones.
    m_Framebuffer = m_Colour = m_Depth = 0;
}

void FrameStore::CopyTo(unsigned framebuffer) const {
    // The read and draw bindings can differ, so each is saved and put back on its own.
    GLint read = 0, draw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Both rectangles have the same size, so nothing is scaled. GL applies the scissor test to a
    // blit too, so a scissor left on would limit the copy.
    glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

} // namespace engine
