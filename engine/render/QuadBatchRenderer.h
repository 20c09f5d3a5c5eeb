#pragma once

#include "engine/Color.h"
#include "engine/Matrix4.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class QuadPrefixCache;
class Shader;
class Texture;

// One corner of a batched quad: position in target pixels, texture coordinates and an 8-bit tint.
struct QuadVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

// A run of consecutive quads (four vertices each) that sample the same texture. Opaque quads (an
// opaque texture, untinted alpha) cover what lies under them, so they are drawn without blending.
struct QuadRun {
    const Texture* texture;
    int firstQuad;
    int quadCount;
    bool opaque = false;
};

// What makes a run draw the same pixels as another, its vertices aside: the texture, its content
// version (0: it may change without telling) and sampling, blending, and which quads it spans.
struct QuadRunKey {
    const Texture* Source;
    std::uint64_t Version;
    int Wrap, Filter;
    bool Opaque;
    int FirstQuad, QuadCount;
    bool operator==(const QuadRunKey&) const = default;

    static QuadRunKey Of(const QuadRun& run);
};

// Draws batches of tinted, alpha-blended textured quads with one draw call per run. Its buffers keep
// their capacity from frame to frame, so a steady batch allocates nothing.
class QuadBatchRenderer {
public:
    QuadBatchRenderer();
    ~QuadBatchRenderer();
    QuadBatchRenderer(const QuadBatchRenderer&) = delete;
    QuadBatchRenderer& operator=(const QuadBatchRenderer&) = delete;

    // Draws the quads into the current viewport, target pixels mapped to it by projection; returns the
    // number of draw calls made. Needs the graphics context to be current.
    int Draw(const Matrix4& projection, const std::vector<QuadVertex>& vertices,
             const std::vector<QuadRun>& runs);
    // The same onto a viewport just cleared to clearColor: leading runs that are as they were in the
    // previous such draw are copied back from the image kept of them instead of drawn.
    int DrawOverClear(const Matrix4& projection, const std::vector<QuadVertex>& vertices,
                      const std::vector<QuadRun>& runs, Color clearColor);
    // For the next Draw or DrawOverClear: one byte per quad, 1 for a quad that moves only for show
    // (the screen recorder tells such frames apart); null or short for none.
    void SetDriftingQuads(const std::vector<std::uint8_t>* drifting) { m_Drifting = drifting; }
    // Draws quads the screen recorder kept of a frame, as they are (engine/render/ScreenRecorder).
    void DrawRecorded(const Matrix4& projection, const std::vector<QuadVertex>& vertices,
                      const std::vector<QuadRun>& runs) {
        DrawRuns(projection, vertices, runs, 0, nullptr);
    }

private:
    // True when the quads go on the screen of a frame being recorded, which takes them instead;
    // returns through calls the draw calls they will make.
    bool Recorded(const Matrix4& projection, const std::vector<QuadVertex>& vertices,
                  const std::vector<QuadRun>& runs, int& calls);
    // Draws runs from firstRun on; keeper, when set, keeps the image after its KeepAfter() runs.
    int DrawRuns(const Matrix4& projection, const std::vector<QuadVertex>& vertices,
                 const std::vector<QuadRun>& runs, int firstRun, QuadPrefixCache* keeper);
    bool PrepareGpu();
    void EnsureIndices(int quads);
    void ReleaseGpu();

    const std::vector<std::uint8_t>* m_Drifting = nullptr;
    std::unique_ptr<Shader> m_Shader;
    unsigned m_Vao = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
    int m_IndexedQuads = 0;
    std::uint64_t m_Generation = 0;
    std::unique_ptr<QuadPrefixCache> m_PrefixCache;
};

} // namespace engine
