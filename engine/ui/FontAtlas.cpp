#include "engine/ui/FontAtlas.h"

#include "engine/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/ui/Font.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr int kWhiteBlock = 4;
// Empty texels around each glyph, so that bilinear sampling never picks up a neighbour.
constexpr int kPadding = 1;

std::uint64_t KeyOf(const Font& font, unsigned glyphIndex, int pixelSize) {
    return (static_cast<std::uint64_t>(font.Id() & 0xFFFF) << 48) |
           (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) | glyphIndex;
}

} // namespace

FontAtlas& FontAtlas::Shared() {
    // Never destroyed: its GL texture would otherwise be deleted after the context is gone.
    static FontAtlas* atlas = new FontAtlas();
    return *atlas;
}

FontAtlas::FontAtlas() : m_Pixels(static_cast<std::size_t>(kSize) * kSize, 0) {
    Name = "FontAtlas";
    SetWrapMode(TextureWrapMode::Clamp);
    Clear();
}

void FontAtlas::Clear() {
    std::fill(m_Pixels.begin(), m_Pixels.end(), 0);
    for (int y = 0; y < kWhiteBlock; ++y)
        std::fill_n(&m_Pixels[static_cast<std::size_t>(y) * kSize], kWhiteBlock, 255);
    m_Glyphs.clear();
    m_ShelfX = kWhiteBlock + kPadding;
    m_ShelfY = 0;
    m_ShelfHeight = kWhiteBlock;
    ++m_Generation;
    MarkDirty(0, kSize);
}

Rect FontAtlas::WhiteUv() const {
    // The centre of the block: bilinear filtering there reads only white texels.
    const float centre = static_cast<float>(kWhiteBlock) / 2 / kSize;
    return {centre, centre, 0, 0};
}

void FontAtlas::MarkDirty(int y0, int y1) {
    if (m_DirtyMin >= m_DirtyMax) {
        m_DirtyMin = y0;
        m_DirtyMax = y1;
    } else {
        m_DirtyMin = std::min(m_DirtyMin, y0);
        m_DirtyMax = std::max(m_DirtyMax, y1);
    }
}

bool FontAtlas::Allocate(int width, int height, int& x, int& y) {
    if (width + kPadding > kSize || height + kPadding > kSize)
        return false;
    if (m_ShelfX + width + kPadding > kSize) {
        m_ShelfY += m_ShelfHeight + kPadding;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    if (m_ShelfY + height + kPadding > kSize)
        return false;
    x = m_ShelfX;
    y = m_ShelfY;
    m_ShelfX += width + kPadding;
    m_ShelfHeight = std::max(m_ShelfHeight, height);
    return true;
}

const AtlasGlyph* FontAtlas::Glyph(Font& font, unsigned glyphIndex, int pixelSize) {
    const auto found = m_Glyphs.find(KeyOf(font, glyphIndex, pixelSize));
    if (found != m_Glyphs.end())
        return &found->second;
    return Rasterize(font, glyphIndex, pixelSize);
}

const AtlasGlyph* FontAtlas::Rasterize(Font& font, unsigned glyphIndex, int pixelSize) {
    GlyphBitmap bitmap;
    if (!font.RenderGlyph(glyphIndex, pixelSize, bitmap))
        return nullptr;
    int x = 0, y = 0;
    if (bitmap.Width > 0 && bitmap.Height > 0 && !Allocate(bitmap.Width, bitmap.Height, x, y)) {
        Log::Warning("The glyph atlas is full; it starts again empty");
        Clear();
        if (!Allocate(bitmap.Width, bitmap.Height, x, y))
            return nullptr;
    }
    // Bitmap rows come top first; the atlas keeps row 0 at the bottom, as GL samples it.
    for (int row = 0; row < bitmap.Height; ++row) {
        const std::uint8_t* source = bitmap.Pixels + static_cast<std::ptrdiff_t>(row) * bitmap.Pitch;
        const int atlasRow = y + bitmap.Height - 1 - row;
        std::memcpy(&m_Pixels[static_cast<std::size_t>(atlasRow) * kSize + static_cast<std::size_t>(x)],
                    source, static_cast<std::size_t>(bitmap.Width));
    }
    if (bitmap.Height > 0)
        MarkDirty(y, y + bitmap.Height);
    AtlasGlyph glyph;
    glyph.Uv = {static_cast<float>(x) / kSize, static_cast<float>(y) / kSize,
                static_cast<float>(bitmap.Width) / kSize, static_cast<float>(bitmap.Height) / kSize};
    glyph.Left = bitmap.Left;
    glyph.Top = bitmap.Top;
    glyph.Width = bitmap.Width;
    glyph.Height = bitmap.Height;
    glyph.Advance = bitmap.Advance;
    ++m_RasterizedCount;
    return &m_Glyphs.emplace(KeyOf(font, glyphIndex, pixelSize), glyph).first->second;
}

unsigned FontAtlas::BindableTexture() const {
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
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, m_Pixels.data());
        // Coverage reads as white with that alpha.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        m_NeedsAllocation = false;
        m_DirtyMin = m_DirtyMax = 0;
        ++m_UploadCount;
    } else if (m_DirtyMin < m_DirtyMax) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_DirtyMin, kSize, m_DirtyMax - m_DirtyMin, GL_RED,
                        GL_UNSIGNED_BYTE, &m_Pixels[static_cast<std::size_t>(m_DirtyMin) * kSize]);
        m_DirtyMin = m_DirtyMax = 0;
        ++m_UploadCount;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ApplySamplerState();
    return m_GlTexture;
}

} // namespace engine
