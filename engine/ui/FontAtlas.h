#pragma once

#include "engine/render/CoverageTexture.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

// A glyph's place in the atlas and its metrics in pixels (y up from the baseline).
struct AtlasGlyph {
    Rect Uv;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    float Advance = 0;
};

// The one texture of the UI: every glyph any label has shown, rasterised once, and a white block
// that untextured images sample, so that text and plain images draw in the same batch. Coverage is
// kept as one byte per texel and reads as white with that alpha. When it is full it is emptied and
// Generation changes, and labels lay out again.
class FontAtlas : public CoverageTexture {
public:
    static constexpr int kSize = 1024;

    static FontAtlas& Shared();

    // The glyph of a font at a pixel size, rasterised on first use; null when the font cannot
    // render it or it cannot fit.
    const AtlasGlyph* Glyph(Font& font, unsigned glyphIndex, int pixelSize);
    // Texture coordinates that sample pure white.
    Rect WhiteUv() const;

    int Generation() const { return m_Generation; }
    // Glyphs rasterised since the atlas was made (UploadCount counts the texture uploads).
    int RasterizedCount() const { return m_RasterizedCount; }
    // Forgets every glyph (a new generation).
    void Clear();

private:
    FontAtlas();
    bool Allocate(int width, int height, int& x, int& y);
    const AtlasGlyph* Rasterize(Font& font, unsigned glyphIndex, int pixelSize);

    std::unordered_map<std::uint64_t, AtlasGlyph> m_Glyphs;
    int m_ShelfX = 0;
    int m_ShelfY = 0;
    int m_ShelfHeight = 0;
    int m_Generation = 0;
    int m_RasterizedCount = 0;
};

} // namespace engine
