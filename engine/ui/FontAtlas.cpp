/*
 * Packs glyph bitmaps into shelves, rows that fill from left to right and stack upwards, and
 * remembers each glyph under its font, pixel size and index. A lookup that misses renders the
 * glyph, finds it a place, copies its rows and marks them dirty. When no shelf has room,
 * everything is dropped and the generation rises. Pointers and texture coordinates handed out
 * earlier are then stale, so callers compare Generation before and after a run of lookups.
 */
#include "engine/ui/FontAtlas.h"

#include "engine/Log.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr int kWhiteBlock = 4;
// Empty texels around each glyph, so that bilinear sampling never picks up a neighbour.
constexpr int kPadding = 1;

std::uint64_t KeyOf(const Font& font, unsigned glyphIndex, int pixelSize) {
    // Font id in the top 16 bits, pixel size in the next 16, glyph index in the low 32: font 2,
    // size 16, glyph 36 gives 0x0002001000000024.
    return (static_cast<std::uint64_t>(font.Id() & 0xFFFF) << 48) |
           (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) | glyphIndex;
}

} // namespace

FontAtlas& FontAtlas::Shared() {
    // Never destroyed: its GL texture would otherwise be deleted after the context is gone.
    static FontAtlas* atlas = new FontAtlas();
    return *atlas;
}

FontAtlas::FontAtlas() : CoverageTexture(kSize) {
    Name = "FontAtlas";
    SetWrapMode(TextureWrapMode::Clamp);
    Clear();
}

void FontAtlas::Clear() {
    std::vector<std::uint8_t>& pixels = Coverage();
    std::fill(pixels.begin(), pixels.end(), 0);
    for (int y = 0; y < kWhiteBlock; ++y)
        std::fill_n(&pixels[static_cast<std::size_t>(y) * kSize], kWhiteBlock, 255);
    m_Glyphs.clear();
    // The first shelf starts beside the white block, at x 5, and counts the block's height, so
    // that neither this shelf nor the next one overwrites it.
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

bool FontAtlas::Allocate(int width, int height, int& x, int& y) {
    // Refused before the shelf moves: no shelf could hold it.
    if (width + kPadding > kSize || height + kPadding > kSize)
        return false;
    if (m_ShelfX + width + kPadding > kSize) {
        m_ShelfY += m_ShelfHeight + kPadding;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    // The new shelf may already be open when this fails; Rasterize then clears the atlas, which
    // resets the shelf.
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
    // A glyph without pixels, such as a space, takes no room but is still remembered for its
    // advance.
    if (bitmap.Width > 0 && bitmap.Height > 0 && !Allocate(bitmap.Width, bitmap.Height, x, y)) {
        Log::Warning("The glyph atlas is full; it starts again empty");
        Clear();
        // A second failure means that the glyph does not fit even an empty atlas.
        if (!Allocate(bitmap.Width, bitmap.Height, x, y))
            return nullptr;
    }
    // Bitmap rows come top first; the atlas keeps row 0 at the bottom, as GL samples it.
    for (int row = 0; row < bitmap.Height; ++row) {
        const std::uint8_t* source = bitmap.Pixels + static_cast<std::ptrdiff_t>(row) * bitmap.Pitch;
        // A bitmap of height 10 at y 5 puts its row 0 in atlas row 14 and its row 9 in row 5.
        const int atlasRow = y + bitmap.Height - 1 - row;
        std::memcpy(&Coverage()[static_cast<std::size_t>(atlasRow) * kSize + static_cast<std::size_t>(x)],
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
    // Map elements do not move when the map grows, so the pointer holds until Clear.
    return &m_Glyphs.emplace(KeyOf(font, glyphIndex, pixelSize), glyph).first->second;
}

} // namespace engine
