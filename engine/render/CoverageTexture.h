#pragma once

#include "engine/render/ContentVersion.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace engine {

// A square texture of one coverage byte per texel that samples as white with that alpha, kept on
// the CPU and uploaded when bound: in full the first time (and in every new context), afterwards
// only the rows marked dirty.
class CoverageTexture : public Texture {
public:
    explicit CoverageTexture(int size);

    int Width() const override { return m_Size; }
    int Height() const override { return m_Size; }
    unsigned BindableTexture() const override;

    // Texture uploads since the texture was made.
    int UploadCount() const { return m_UploadCount; }

protected:
    // Row 0 at the bottom, as GL samples it; mark what changed.
    std::vector<std::uint8_t>& Coverage() { return m_Pixels; }
    void MarkDirty(int y0, int y1);
    // Changes with every MarkDirty.
    std::uint64_t ContentVersion() const override { return m_Version; }

private:
    // Uploads rows [first, last), allocating the texture first when asked.
    void UploadRows(int first, int last, bool allocate) const;

    int m_Size;
    std::vector<std::uint8_t> m_Pixels;
    mutable int m_UploadCount = 0;
    mutable int m_DirtyMin = 0;
    mutable int m_DirtyMax;
    mutable bool m_NeedsAllocation = true;
    mutable unsigned m_GlTexture = 0;
    mutable std::uint64_t m_GlGeneration = 0;
    std::uint64_t m_Version = NextContentVersion();
};

} // namespace engine
