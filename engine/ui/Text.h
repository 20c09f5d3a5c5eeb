#pragma once

#include "engine/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font;

// A label: UTF-8 text in one font and colour, "\n" starting a new line, laid out in its rectangle.
// Glyphs are rasterised at the size they cover on the target and kept in the shared atlas; the
// layout is kept until the text, its settings, its rectangle or its pixel size change.
class Text : public Behaviour<Text, Graphic> {
public:
    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    // The font set, or the default font.
    std::shared_ptr<Font> GetFont() const;
    void SetFont(std::shared_ptr<Font> font);
    // In canvas units.
    int FontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    TextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment);
    // A multiple of the font's line height.
    float LineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    TextOverflow HorizontalOverflow() const { return m_Overflow; }
    void SetHorizontalOverflow(TextOverflow overflow);
    // Scales the font down, to half its size at most, until the laid-out lines fit the rectangle.
    bool ShrinkToFit() const { return m_ShrinkToFit; }
    void SetShrinkToFit(bool shrink);
    // A blinking caret after the last character, as an input field shows while it has focus.
    bool CaretVisible() const { return m_CaretVisible; }
    void SetCaretVisible(bool visible) { m_CaretVisible = visible; }
    // A highlight behind the whole text, as an input field shows its text selected.
    bool SelectionVisible() const { return m_SelectionVisible; }
    void SetSelectionVisible(bool visible) { m_SelectionVisible = visible; }
    // A line wider than the rectangle is moved so that its end and the caret stay inside, and the
    // glyphs it pushes past the other edge are not drawn: a one-line field scrolls with its text.
    bool KeepsEndInView() const { return m_KeepEndInView; }
    void SetKeepEndInView(bool keep);

    // Of the latest layout.
    int LineCount() const { return m_LineCount; }
    // Layouts made so far; a label that does not change lays out once.
    int LayoutCount() const { return m_LayoutCount; }
    // The latest layout's glyphs together, in canvas space (empty before the first layout).
    Rect LaidOutCanvasBounds() const;
    // What the drawn glyphs and the caret cover, in the rectangle's local units; empty before a
    // layout.
    Rect DrawnArea() const;

    void Prepare(const UIPlacement& placement, const CanvasDrawContext& context) override;
    void Populate(CanvasBatch& batch, const UIPlacement& placement,
                  const CanvasDrawContext& context) override;

private:
    // A glyph's rectangle in pixels from the layout's anchor point, and its place in the atlas.
    struct GlyphQuad {
        Rect Area;
        Rect Uv;
    };

    void Changed() { ++m_Version; }
    void Layout(Rect local, float pixelsPerUnit, float textScale);
    bool LayoutOnce(Font& font, Rect local, float pixelsPerUnit, float scale);
    bool Fits(Rect local, float pixelsPerUnit) const;
    void PlaceLines(Font& font, int pixelSize, Rect localPixels);

    std::string m_Text;
    std::shared_ptr<Font> m_Font;
    int m_FontSize = 14;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    float m_LineSpacing = 1;
    TextOverflow m_Overflow = TextOverflow::Wrap;
    bool m_CaretVisible = false;
    bool m_ShrinkToFit = false;
    bool m_SelectionVisible = false;
    bool m_KeepEndInView = false;

    std::uint64_t m_Version = 1;
    std::uint64_t m_LaidOutVersion = 0;
    Rect m_LaidOutRect;
    float m_LaidOutPixelsPerUnit = 0;
    float m_LaidOutTextScale = 1;
    int m_LaidOutGeneration = -1;
    const Font* m_LaidOutFont = nullptr;
    int m_LayoutCount = 0;
    int m_LineCount = 0;

    std::vector<GlyphQuad> m_Quads;
    Vector2 m_AnchorPixels;
    Rect m_Caret;
    std::vector<Rect> m_Selection;
};

} // namespace engine
