/*
 * Turns a list of textured quads into one indexed draw call per run, from a vertex buffer refilled
 * for each batch and a shared index buffer. Draw and DrawOverClear first offer the batch to the
 * screen recorder; if it is not taken, both end in DrawRuns, the latter after the prefix cache has
 * had the chance to restore the leading runs. GL objects are made on first use and belong to one
 * context generation, so PrepareGpu must run before the buffers are touched.
 */
#include "engine/render/QuadBatchRenderer.h"

#include "engine/render/DrawShortcuts.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/QuadPrefixCache.h"
#include "engine/render/ScreenRecorder.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

constexpr const char* kVertexSource = R"(
in vec2 a_Position;
in vec2 a_UV0;
in vec4 a_UV1;
uniform mat4 u_Projection;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV0;
    v_Color = a_UV1;
    gl_Position = u_Projection * vec4(a_Position, 0.0, 1.0);
}
)";

constexpr const char* kFragmentSource = R"(
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }
)";

} // namespace

QuadRunKey QuadRunKey::Of(const QuadRun& run) {
    return {run.texture,
            run.texture->ContentVersion(),
            static_cast<int>(run.texture->WrapMode()),
            static_cast<int>(run.texture->FilterMode()),
            run.opaque,
            run.firstQuad,
            run.quadCount};
}

QuadBatchRenderer::QuadBatchRenderer()
    : m_Shader(std::make_unique<Shader>("UI/Default", kVertexSource, kFragmentSource)),
      m_PrefixCache(std::make_unique<QuadPrefixCache>()) {}

QuadBatchRenderer::~QuadBatchRenderer() {
    ReleaseGpu();
}

void QuadBatchRenderer::ReleaseGpu() {
    // Names from an earlier context may stand for other objects in the current one, so they are
    // forgotten, not deleted.
    if (m_Vao != 0 && m_Generation == GraphicsContext::Generation()) {
        glDeleteVertexArrays(1, &m_Vao);
        glDeleteBuffers(1, &m_VertexBuffer);
        glDeleteBuffers(1, &m_IndexBuffer);
    }
    m_Vao = m_VertexBuffer = m_IndexBuffer = 0;
    // A new index buffer starts empty; without this reset EnsureIndices would take it as already
    // filled.
    m_IndexedQuads = 0;
}

bool QuadBatchRenderer::PrepareGpu() {
    if (GraphicsContext::Generation() == 0)
        return false;
    if (m_Vao != 0 && m_Generation != GraphicsContext::Generation())
        ReleaseGpu();
    if (m_Vao == 0) {
        glGenVertexArrays(1, &m_Vao);
        glGenBuffers(1, &m_VertexBuffer);
        glGenBuffers(1, &m_IndexBuffer);
        m_Generation = GraphicsContext::Generation();
        glBindVertexArray(m_Vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
        glEnableVertexAttribArray(Shader::kPositionLocation);
        glVertexAttribPointer(Shader::kPositionLocation, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(QuadVertex, x)));
        glEnableVertexAttribArray(Shader::kUv0Location);
        glVertexAttribPointer(Shader::kUv0Location, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(QuadVertex, u)));
        glEnableVertexAttribArray(Shader::kUv1Location);
        glVertexAttribPointer(Shader::kUv1Location, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(QuadVertex, r)));
        // The vertex array remembers this binding, so binding it later brings the indices back;
        // GL_ARRAY_BUFFER is not part of it, which is why DrawRuns binds the vertex buffer again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    }
    glBindVertexArray(m_Vao);
    return true;
}

// The vertex array must be bound, since the upload goes to its element buffer. A first batch of 10
// quads makes indices for 64, 65 quads then make 128, and a jump to 300 makes exactly 300.
void QuadBatchRenderer::EnsureIndices(int quads) {
    if (quads <= m_IndexedQuads)
        return;
    // Grows by doubling, so a growing batch re-uploads the indices only a few times.
    const int count = std::max({quads, m_IndexedQuads * 2, 64});
    std::vector<std::uint32_t> indices(static_cast<std::size_t>(count) * 6);
    // Two triangles share the diagonal from corner 0 to corner 2: quad 2 has vertices 8 to 11 and
    // gets 8, 9, 10 and 8, 10, 11.
    for (int q = 0; q < count; ++q) {
        const auto base = static_cast<std::uint32_t>(q * 4);
        std::uint32_t* at = &indices[static_cast<std::size_t>(q) * 6];
        at[0] = base;
        at[1] = base + 1;
        at[2] = base + 2;
        at[3] = base;
        at[4] = base + 2;
        at[5] = base + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    m_IndexedQuads = count;
}

bool QuadBatchRenderer::Recorded(const Matrix4& projection, const std::vector<QuadVertex>& vertices,
                                 const std::vector<QuadRun>& runs, int& calls) {
    GraphicsContext* context = GraphicsContext::Current();
    if (runs.empty() || !context || context->Device().RenderTarget())
        return false;
    ScreenRecorder* recorder = ScreenRecorder::Recording();
    if (!recorder) {
        ScreenRecorder::ScreenTouched();
        return false;
    }
    static const std::vector<std::uint8_t> kNone;
    recorder->AddQuads(*this, projection, vertices, runs, m_Drifting ? *m_Drifting : kNone);
    // Counts as DrawRuns does, which skips runs whose texture has no GL name.
    calls = static_cast<int>(std::count_if(
        runs.begin(), runs.end(), [](const QuadRun& run) { return run.texture->BindableTexture() != 0; }));
    return true;
}

int QuadBatchRenderer::Draw(const Matrix4& projection, const std::vector<QuadVertex>& vertices,
                            const std::vector<QuadRun>& runs) {
    int calls = 0;
    const bool recorded = Recorded(projection, vertices, runs, calls);
    // Cleared whether or not the batch was recorded, so the flags serve one batch and the pointer
    // is not kept past it.
    m_Drifting = nullptr;
    if (recorded)
        return calls;
    return DrawRuns(projection, vertices, runs, 0, nullptr);
}

int QuadBatchRenderer::DrawOverClear(const Matrix4& projection, const std::vector<QuadVertex>& vertices,
                                     const std::vector<QuadRun>& runs, Color clearColor) {
    int calls = 0;
    const bool recorded = !runs.empty() && Recorded(projection, vertices, runs, calls);
    m_Drifting = nullptr;
    if (runs.empty())
        return 0;
    if (recorded)
        return calls;
    const int restored = m_PrefixCache->Begin(vertices, runs, clearColor);
    // With 3 of 5 runs restored, drawing starts at run 3 and the kept image stays as it is; with
    // 0, all five are drawn and the cache may take a new image on the way.
    calls = DrawRuns(projection, vertices, runs, restored, restored ? nullptr : m_PrefixCache.get());
    m_PrefixCache->End();
    return calls;
}

int QuadBatchRenderer::DrawRuns(const Matrix4& projection, const std::vector<QuadVertex>& vertices,
                                const std::vector<QuadRun>& runs, int firstRun, QuadPrefixCache* keeper) {
    const int keepAfter = keeper ? keeper->KeepAfter() : 0;
    if (runs.empty() || firstRun >= static_cast<int>(runs.size()))
        return 0;
    const unsigned program = m_Shader->Program();
    if (program == 0 || !PrepareGpu())
        return 0;
    EnsureIndices(static_cast<int>(vertices.size() / 4));
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // All vertices are uploaded even when firstRun is above 0, because the runs' index offsets
    // count from the first quad of the batch.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glUseProgram(program);
    glUniformMatrix4fv(m_Shader->UniformLocation("u_Projection"), 1, GL_FALSE, projection.m);
    glUniform1i(m_Shader->UniformLocation("_MainTex"), 0);
    glDisable(GL_DEPTH_TEST);
    // Alpha has its own factors so that the target's alpha builds up as coverage: a source alpha
    // of 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    // Neither 0 nor 1, so the first drawn run sets blending whatever state was left before.
    int blending = -1;
    for (int i = firstRun; i < static_cast<int>(runs.size()); ++i) {
        // Taken before run keepAfter is drawn, so the image holds runs 0 to keepAfter - 1 alone.
        if (i == keepAfter && keepAfter > 0)
            keeper->Keep();
        const QuadRun& run = runs[static_cast<std::size_t>(i)];
        if (run.texture->BindableTexture() == 0)
            continue;
        // Blending an opaque source over anything gives the source itself, alpha 1 included.
        const int blend = run.opaque && DrawShortcuts::Enabled() ? 0 : 1;
        if (blend != blending) {
            (blend ? glEnable : glDisable)(GL_BLEND);
            blending = blend;
        }
        glDrawElements(
            GL_TRIANGLES, run.quadCount * 6, GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(run.firstQuad) * 6 * sizeof(std::uint32_t)));
        ++calls;
    }
    // When the whole batch is to be kept, the loop ends before i reaches keepAfter.
    if (keepAfter > 0 && keepAfter == static_cast<int>(runs.size()))
        keeper->Keep();
    glBindVertexArray(0);
    return calls;
}

} // namespace engine
