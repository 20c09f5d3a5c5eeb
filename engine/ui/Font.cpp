/*
 * Opens scalable fonts from memory with FreeType and supplies glyph indices, line metrics, kerning
 * and rendered glyphs. A font owns both its bytes and the face reading them. The face has one
 * current size, so the size-dependent calls go through UseSize first. Loading problems are logged
 * and give null; later failures give false, zero or empty metrics without a log entry.
 */
#include "engine/ui/Font.h"

#include "engine/AssetFiles.h"
#include "engine/BoundedFile.h"
#include "engine/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

namespace {

constexpr int kLargestPixelSize = 1024;

FT_Library Library() {
    // Shared by every font and never torn down: fonts may outlive any owner that would close it.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        // The initialiser runs once, so a failure is logged once and later calls keep returning
        // null without trying again.
        if (FT_Init_FreeType(&made) != 0) {
            Log::Error("FreeType cannot be initialised; text is not drawn");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return library;
}

float FromFixed(FT_Pos value) {
    // FreeType's 26.6 fixed point has 64 steps to a pixel, so 672 is 10.5 pixels.
    return static_cast<float>(value) / 64.0f;
}

int NextFontId() {
    static int next = 1;
    return next++;
}

} // namespace

// Takes over the face, which must have been opened on these same bytes.
Font::Font(std::vector<std::uint8_t> bytes, std::string name, FT_FaceRec_* face)
    : m_Bytes(std::move(bytes)), m_Name(std::move(name)), m_Face(face), m_Id(NextFontId()) {}

Font::~Font() {
    // The body runs before the members are destroyed, so the bytes still exist while the face is
    // closed.
    FT_Done_Face(m_Face);
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path) {
    std::string error;
    auto bytes = BoundedFile::ReadBytes(path, BoundedFile::kFontLimit, &error);
    if (!bytes) {
        Log::Error("Font " + path.string() + " cannot be opened: " + error);
        return nullptr;
    }
    return FromBytes(std::move(*bytes), path.string());
}

std::shared_ptr<Font> Font::FromBytes(std::vector<std::uint8_t> bytes, std::string name) {
    FT_Library library = Library();
    if (!library)
        return nullptr;
    FT_Face face = nullptr;
    const FT_Error error =
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
    if (error != 0) {
        Log::Error("Font " + name + " is not a font FreeType can read (error " + std::to_string(error) + ")");
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        // No Font owns the face yet, so it has to be closed by hand on this path.
        FT_Done_Face(face);
        Log::Error("Font " + name + " has no outlines; only scalable fonts are supported");
        return nullptr;
    }
    // The face reads the bytes in place; moving the vector keeps its buffer.
    return std::shared_ptr<Font>(new Font(std::move(bytes), std::move(name), face));
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static std::filesystem::path loadedFrom;
    static bool tried = false;
    // Compared as strings: labels ask once a frame, and this must stay cheap.
    if (tried && loadedFrom.native() == AssetFiles::Root().native())
        return font;
    // Set before the attempt, so a failed load is remembered as null and not repeated by each
    // label; only a change of asset root leads to another try.
    tried = true;
    loadedFrom = AssetFiles::Root();
    font = nullptr;
    std::string error;
    if (auto bytes = AssetFiles::ReadBytes(kDefaultName, BoundedFile::kFontLimit, &error))
        font = FromBytes(std::move(*bytes), AssetFiles::PathOf(kDefaultName).string());
    else
        Log::Error("The default font cannot be read: " + error);
    return font;
}

unsigned Font::GlyphIndex(char32_t codePoint) const {
    // Gives 0 when the font lacks the character, a value Kerning treats as having no pair.
    return FT_Get_Char_Index(m_Face, static_cast<FT_ULong>(codePoint));
}

bool Font::UseSize(int pixelSize) {
    if (pixelSize < 1 || pixelSize > kLargestPixelSize)
        return false;
    // m_PixelSize mirrors the size set on the face, so the face's size must not be changed
    // anywhere but here.
    if (pixelSize == m_PixelSize)
        return true;
    if (FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return false;
    m_PixelSize = pixelSize;
    return true;
}

FontLineMetrics Font::LineMetrics(int pixelSize) {
    if (!UseSize(pixelSize))
        return {};
    // The descender is normally negative, since it is measured upward from the baseline.
    const FT_Size_Metrics& metrics = m_Face->size->metrics;
    return {FromFixed(metrics.ascender), FromFixed(metrics.descender), FromFixed(metrics.height)};
}

float Font::Kerning(unsigned left, unsigned right, int pixelSize) {
    if (left == 0 || right == 0 || !FT_HAS_KERNING(m_Face) || !UseSize(pixelSize))
        return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(m_Face, left, right, FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    return FromFixed(delta.x);
}

bool Font::RenderGlyph(unsigned glyphIndex, int pixelSize, GlyphBitmap& out) {
    if (!UseSize(pixelSize) || FT_Load_Glyph(m_Face, glyphIndex, FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = m_Face->glyph;
    // A glyph without rows, such as a space, passes whatever its pixel mode, because its advance
    // is still needed.
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && slot->bitmap.rows > 0)
        return false;
    out.Width = static_cast<int>(slot->bitmap.width);
    out.Height = static_cast<int>(slot->bitmap.rows);
    out.Pitch = slot->bitmap.pitch;
    out.Left = slot->bitmap_left;
    out.Top = slot->bitmap_top;
    out.Advance = FromFixed(slot->advance.x);
    // Points into the face's glyph slot, which the next glyph loaded from this font overwrites, so
    // the pixels must be used or copied before then.
    out.Pixels = slot->bitmap.buffer;
    return true;
}

} // namespace engine
