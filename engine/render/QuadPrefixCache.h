#pragma once

#include "engine/Color.h"
#include "engine/render/QuadBatchRenderer.h"

#include <cstdint>
#include <vector>

namespace engine {

// The image of a batch's leading runs drawn over a cleared target, kept from one frame to the next:
// while those runs, their textures and the target stay the same, copying the kept image back gives
// the very pixels that drawing them would, for the price of a copy. A full-screen backdrop that does
// not change is drawn once instead of every frame.
class QuadPrefixCache {
public:
    QuadPrefixCache() = default;
    ~QuadPrefixCache();
    QuadPrefixCache(const QuadPrefixCache&) = delete;
    QuadPrefixCache& operator=(const QuadPrefixCache&) = delete;

    // Starts a batch drawn onto the bound framebuffer's viewport, just cleared to clearColor. When
    // the kept image holds the batch's leading runs it is copied onto the target and their count is
    // returned; otherwise 0, and KeepAfter tells after how many runs the image is worth keeping.
    int Begin(const std::vector<QuadVertex>& vertices, const std::vector<QuadRun>& runs, Color clearColor);
    // Runs that matched the previous batch (0: nothing to keep); valid after a Begin that returned 0.
    int KeepAfter() const { return m_KeepAfter; }
    // Copies the target into the kept image once the first KeepAfter() runs are drawn.
    void Keep();
    // Ends the batch: it becomes the previous batch that the next one is compared with.
    void End();

private:
    struct Target {
        int Framebuffer, X, Y, Width, Height;
        Color Clear;
        bool operator==(const Target&) const = default;
    };
    struct Batch {
        Target Where{};
        std::vector<QuadRunKey> Runs;
        std::vector<QuadVertex> Vertices;
    };

    static Target BoundTarget(Color clearColor);
    // How many leading runs of the current batch equal those of the given one on the same target.
    int CommonRuns(const Batch& other) const;
    bool PrepareImage(int width, int height);
    void ReleaseGpu();

    const std::vector<QuadVertex>* m_Vertices = nullptr;
    const std::vector<QuadRun>* m_Runs = nullptr;
    Target m_Target{};
    Batch m_Previous;
    Batch m_Kept;
    int m_KeptRuns = 0;
    int m_KeepAfter = 0;
    unsigned m_Framebuffer = 0;
    unsigned m_Colour = 0;
    int m_ImageWidth = 0;
    int m_ImageHeight = 0;
    std::uint64_t m_Generation = 0;
};

} // namespace engine
