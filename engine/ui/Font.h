#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace engine {

// Vertical metrics of a font at a pixel size, in pixels; y up from the baseline.
struct FontLineMetrics {
    float Ascender = 0;
    float Descender = 0; // below the baseline, so negative
    float LineHeight = 0;
};

// A glyph rendered to 8-bit coverage, valid until the font renders the next one.
struct GlyphBitmap {
    int Width = 0;
    int Height = 0;
    int Pitch = 0;
    // From the pen position to the bitmap's left column and top row.
    int Left = 0;
    int Top = 0;
    float Advance = 0;
    const std::uint8_t* Pixels = nullptr; // top row first
};

// A TrueType or OpenType face read by FreeType, kept in memory with its file's bytes.
class Font {
public:
    // The packaged font that labels use unless told otherwise.
    static constexpr const char* kDefaultName = "fonts/DejaVuSans.ttf";

    // The font of a file, or null with an error naming the file.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path);
    static std::shared_ptr<Font> FromBytes(std::vector<std::uint8_t> bytes, std::string name);
    // kDefaultName from the packaged-assets directory, read once per directory; null (logged once)
    // when it cannot be read.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return m_Name; }
    // Distinguishes fonts in the glyph atlas.
    int Id() const { return m_Id; }

    // 0 (the font's missing-glyph box) for characters it does not have.
    unsigned GlyphIndex(char32_t codePoint) const;
    FontLineMetrics LineMetrics(int pixelSize);
    // The pen adjustment between two glyphs, in pixels.
    float Kerning(unsigned left, unsigned right, int pixelSize);
    bool RenderGlyph(unsigned glyphIndex, int pixelSize, GlyphBitmap& out);

private:
    Font(std::vector<std::uint8_t> bytes, std::string name, FT_FaceRec_* face);
    bool UseSize(int pixelSize);

    std::vector<std::uint8_t> m_Bytes;
    std::string m_Name;
    FT_FaceRec_* m_Face;
    int m_Id;
    int m_PixelSize = 0;
};

} // namespace engine
