/*
 * Spares the redrawing of a batch's unchanging start by blitting between the target and a
 * renderbuffer. Begin compares the runs with the kept image and, failing that, with the previous
 * batch; the renderer calls Keep once the shared runs are drawn, and End records the batch for the
 * next comparison. A prefix is therefore drawn twice before it can be restored, and copied from
 * the third batch on while it stays the same.
 */
#include "engine/render/QuadPrefixCache.h"

#include "engine/render/DrawShortcuts.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Compares bytes, not numbers: QuadVertex is 20 bytes with no padding, and 0.0 against -0.0 merely
// costs a redraw.
bool SameVertices(const QuadVertex* a, const QuadVertex* b, int quads) {
    return std::memcmp(a, b, sizeof(QuadVertex) * 4 * static_cast<std::size_t>(quads)) == 0;
}

void CopyColour(unsigned from, unsigned to, int fromX, int fromY, int toX, int toY, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(fromX, fromY, fromX + width, fromY + height, toX, toY, toX + width, toY + height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

} // namespace

QuadPrefixCache::~QuadPrefixCache() {
    ReleaseGpu();
}

void QuadPrefixCache::ReleaseGpu() {
    // Names of a context that is gone died with it.
    if (m_Framebuffer != 0 && m_Generation == GraphicsContext::Generation()) {
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Colour);
    }
    m_Framebuffer = m_Colour = 0;
    m_ImageWidth = m_ImageHeight = 0;
    m_KeptRuns = 0;
}

QuadPrefixCache::Target QuadPrefixCache::BoundTarget(Color clearColor) {
    GLint framebuffer = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {framebuffer, viewport[0], viewport[1], viewport[2], viewport[3], clearColor};
}

int QuadPrefixCache::CommonRuns(const Batch& other) const {
    if (!(other.Where == m_Target))
        return 0;
    const std::size_t count = std::min(other.Runs.size(), m_Runs->size());
    int common = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const QuadRun& run = (*m_Runs)[i];
        // The keys are compared before the vertices: an equal key means the other batch's vertex
        // copy covers the same quads, so the indexing below stays in range.
        const QuadRunKey key = QuadRunKey::Of(run);
        // A texture that changes without telling is never kept.
        if (key.Version == 0 || !(key == other.Runs[i]) ||
            !SameVertices(&(*m_Vertices)[static_cast<std::size_t>(run.firstQuad) * 4],
                          &other.Vertices[static_cast<std::size_t>(run.firstQuad) * 4], run.quadCount))
            break;
        ++common;
    }
    return common;
}

int QuadPrefixCache::Begin(const std::vector<QuadVertex>& vertices, const std::vector<QuadRun>& runs,
                           Color clearColor) {
    // Borrowed, not copied: both vectors must outlive the batch, until End drops the pointers.
    m_Vertices = &vertices;
    m_Runs = &runs;
    m_KeepAfter = 0;
    if (m_Framebuffer != 0 && m_Generation != GraphicsContext::Generation())
        ReleaseGpu();
    m_Target = BoundTarget(clearColor);
    if (!DrawShortcuts::Enabled())
        return 0;
    // The image cannot be used in part, as it shows all its runs: with 3 kept, a batch that
    // matches only the first 2 is drawn from the start.
    if (m_KeptRuns > 0 && CommonRuns(m_Kept) >= m_KeptRuns) {
        CopyColour(m_Framebuffer, static_cast<unsigned>(m_Target.Framebuffer), 0, 0, m_Target.X, m_Target.Y,
                   m_Target.Width, m_Target.Height);
        // The copy leaves the image's framebuffer bound for reading; this sets both bindings back
        // to the target.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(m_Target.Framebuffer));
        return m_KeptRuns;
    }
    // If run 2, counted from 0, differs from last time, runs 0 and 1 match and the image is worth
    // taking after 2 runs.
    m_KeepAfter = CommonRuns(m_Previous);
    return 0;
}

bool QuadPrefixCache::PrepareImage(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    if (m_Framebuffer == 0) {
        glGenFramebuffers(1, &m_Framebuffer);
        glGenRenderbuffers(1, &m_Colour);
        m_Generation = GraphicsContext::Generation();
    }
    if (width != m_ImageWidth || height != m_ImageHeight) {
        glBindRenderbuffer(GL_RENDERBUFFER, m_Colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Colour);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Back to the target before the check, since drawing goes on even when no image can be
        // made.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(m_Target.Framebuffer));
        if (!complete) {
            ReleaseGpu();
            return false;
        }
        m_ImageWidth = width;
        m_ImageHeight = height;
    }
    return true;
}

void QuadPrefixCache::Keep() {
    // The old image is given up first: it is about to be overwritten, and a failure below must not
    // leave Begin copying it.
    m_KeptRuns = 0;
    if (m_KeepAfter <= 0 || !PrepareImage(m_Target.Width, m_Target.Height))
        return;
    CopyColour(static_cast<unsigned>(m_Target.Framebuffer), m_Framebuffer, m_Target.X, m_Target.Y, 0, 0,
               m_Target.Width, m_Target.Height);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(m_Target.Framebuffer));
    m_Kept.Where = m_Target;
    m_Kept.Runs.clear();
    for (int i = 0; i < m_KeepAfter; ++i)
        m_Kept.Runs.push_back(QuadRunKey::Of((*m_Runs)[static_cast<std::size_t>(i)]));
    m_Kept.Vertices = *m_Vertices;
    m_KeptRuns = m_KeepAfter;
}

void QuadPrefixCache::End() {
    m_Previous.Where = m_Target;
    m_Previous.Runs.clear();
    for (const QuadRun& run : *m_Runs)
        m_Previous.Runs.push_back(QuadRunKey::Of(run));
    m_Previous.Vertices = *m_Vertices;
    m_Vertices = nullptr;
    m_Runs = nullptr;
}

} // namespace engine
