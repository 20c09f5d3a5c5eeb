/*
 * Lays text out in target pixels and draws it from the glyph atlas. Prepare compares the inputs of
 * the last layout and calls Layout when one differs; Layout tries font scales, and LayoutOnce
 * turns characters into items, breaks them into lines and has PlaceLines make the quads. Quads,
 * caret and selection are stored relative to an anchor, the first baseline at the aligned edge or
 * centre. Populate later snaps that anchor to whole pixels and emits them. Items and Lines are
 * scratch that the next layout of any text overwrites.
 */
#include "engine/ui/Text.h"

#include "engine/ui/CanvasBatch.h"
#include "engine/ui/CanvasDrawContext.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPlacement.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kLargestPixelSize = 512;
// A selection is the text's colour, faint, behind the glyphs.
constexpr float kSelectionAlpha = 0.35f;

// One character of the text being laid out; x is the pen position in its hard line, in pixels.
struct Item {
    // A copy, since the atlas's own entry disappears when the atlas is cleared.
    AtlasGlyph Glyph;
    char32_t Character;
    float X;
};

// A half-open range of Items; the widths are measured from StartX, the pen position of its first
// character.
struct Line {
    std::size_t Begin, End;
    float StartX;
    float Width; // without trailing spaces
    float EndX;  // where the next character would go
};

// Scratch space shared by every layout (main thread only), so layouts reuse their capacity.
std::vector<Item>& Items() {
    static std::vector<Item> items;
    return items;
}

std::vector<Line>& Lines() {
    static std::vector<Line> lines;
    return lines;
}

void AddLine(std::size_t begin, std::size_t end) {
    const auto& items = Items();
    Line line{begin, end, 0, 0, 0};
    // An empty range still becomes a line, so blank lines take up height and the caret has a
    // place.
    if (begin < end) {
        line.StartX = items[begin].X;
        line.EndX = items[end - 1].X + items[end - 1].Glyph.Advance - line.StartX;
        // Walks back to the last character that is not a space: "ab " with advances of 10 gets
        // Width 20 and EndX 30.
        for (std::size_t i = end; i > begin; --i)
            if (items[i - 1].Character != ' ') {
                line.Width = items[i - 1].X + items[i - 1].Glyph.Advance - line.StartX;
                break;
            }
    }
    Lines().push_back(line);
}

// Whether the last layout had to break a word that had no room on a line of its own.
bool& BrokeAWord() {
    static bool broke = false;
    return broke;
}

// Splits the characters [begin, end) of one hard line into lines no wider than width.
void BreakHardLine(std::size_t begin, std::size_t end, float width, bool wrap) {
    const auto& items = Items();
    std::size_t lineBegin = begin;
    // The index end lies outside the range, so it can stand for no space seen.
    std::size_t lastSpace = end; // none
    for (std::size_t i = begin; i < end; ++i) {
        // Spaces never cause a break themselves, so they may hang over the right edge.
        if (items[i].Character == ' ') {
            lastSpace = i;
            continue;
        }
        const float right = items[i].X + items[i].Glyph.Advance - items[lineBegin].X;
        // The first character of a line always stays on it, so that even a width of 0 makes
        // progress. The small margin absorbs float rounding.
        if (!wrap || i == lineBegin || right <= width + 0.01f)
            continue;
        // With advances of 10 and a width of 50, "abc defg" overflows at "e", whose right edge is
        // 60; the line ends before the space and the next starts at "d". A space that opens the
        // line is no break point, as it would leave an empty line.
        if (lastSpace != end && lastSpace > lineBegin) {
            AddLine(lineBegin, lastSpace);
            lineBegin = lastSpace + 1;
        } else {
            AddLine(lineBegin, i);
            lineBegin = i;
            BrokeAWord() = true;
        }
        // The space found so far belongs to the finished line.
        lastSpace = end;
    }
    AddLine(lineBegin, end);
}

// Anchors count row by row, three to a row: value 5 is column 2 and row 1, the right edge at
// middle height.
int Column(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3;
}

int Row(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3;
}

} // namespace

void Text::SetText(std::string text) {
    // Setting the same text again does not count as a change, which InputField relies on when it
    // refreshes its label.
    if (text == m_Text)
        return;
    m_Text = std::move(text);
    Changed();
}

std::shared_ptr<Font> Text::GetFont() const {
    return m_Font ? m_Font : Font::Default();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    m_Font = std::move(font);
    Changed();
}

void Text::SetFontSize(int size) {
    m_FontSize = std::max(size, 1);
    Changed();
}

void Text::SetAlignment(TextAnchor alignment) {
    m_Alignment = alignment;
    Changed();
}

void Text::SetLineSpacing(float spacing) {
    m_LineSpacing = spacing;
    Changed();
}

void Text::SetShrinkToFit(bool shrink) {
    m_ShrinkToFit = shrink;
    Changed();
}

void Text::SetHorizontalOverflow(TextOverflow overflow) {
    if (overflow == m_Overflow)
        return;
    m_Overflow = overflow;
    Changed();
}

void Text::SetKeepEndInView(bool keep) {
    if (keep == m_KeepEndInView)
        return;
    m_KeepEndInView = keep;
    Changed();
}

Rect Text::DrawnArea() const {
    const float ppu = m_LaidOutPixelsPerUnit;
    if (ppu <= 0)
        return {};
    // Starts from the caret's rectangle, so an empty text still reports the place of its caret.
    float x0 = m_Caret.x, y0 = m_Caret.y, x1 = m_Caret.x + m_Caret.width, y1 = m_Caret.y + m_Caret.height;
    for (const GlyphQuad& quad : m_Quads) {
        x0 = std::min(x0, quad.Area.x);
        y0 = std::min(y0, quad.Area.y);
        x1 = std::max(x1, quad.Area.x + quad.Area.width);
        y1 = std::max(y1, quad.Area.y + quad.Area.height);
    }
    return {(m_AnchorPixels.x + x0) / ppu, (m_AnchorPixels.y + y0) / ppu, (x1 - x0) / ppu, (y1 - y0) / ppu};
}

void Text::Prepare(const UIPlacement& placement, const CanvasDrawContext& context) {
    // Only the vertical scale sets the glyph size; its absolute value keeps the size positive in a
    // mirrored element.
    const float pixelsPerUnit = context.PixelsPerUnit * std::fabs(placement.Scale.y);
    const std::shared_ptr<Font> font = GetFont();
    // The atlas generation is among the inputs because the quads hold texture coordinates, which a
    // cleared atlas makes stale.
    if (m_LaidOutVersion == m_Version && m_LaidOutRect == placement.Local &&
        m_LaidOutPixelsPerUnit == pixelsPerUnit && m_LaidOutTextScale == context.TextScale &&
        m_LaidOutGeneration == FontAtlas::Shared().Generation() && m_LaidOutFont == font.get())
        return;
    Layout(placement.Local, pixelsPerUnit, context.TextScale);
}

void Text::Layout(Rect local, float pixelsPerUnit, float textScale) {
    ++m_LayoutCount;
    m_Quads.clear();
    m_LineCount = 0;
    m_Caret = {};
    m_Selection.clear();
    const std::shared_ptr<Font> font = GetFont();
    // Without a font or a positive scale the layout stays empty, but its inputs are still recorded
    // below, so it is not repeated each frame.
    if (font && pixelsPerUnit > 0) {
        // A longer translation gets smaller steps of the font until it fits, down to half the size.
        for (float scale = std::max(textScale, 0.5f); scale >= 0.5f; scale -= 0.05f) {
            m_Quads.clear();
            m_Selection.clear();
            bool laidOut = LayoutOnce(*font, local, pixelsPerUnit, scale);
            // One retry: the failed pass emptied the atlas, so this one starts with more room. If
            // it fails too, no quads remain and the shrinking stops.
            for (int attempt = 0; attempt < 1 && !laidOut; ++attempt) {
                m_Quads.clear();
                m_Selection.clear();
                laidOut = LayoutOnce(*font, local, pixelsPerUnit, scale);
            }
            // A word cut in two reads badly ("Rückgängi/g"): a smaller size that keeps it whole is better.
            if (!m_ShrinkToFit || !laidOut || (!BrokeAWord() && Fits(local, pixelsPerUnit)))
                break;
        }
    }
    m_LaidOutVersion = m_Version;
    m_LaidOutRect = local;
    m_LaidOutPixelsPerUnit = pixelsPerUnit;
    m_LaidOutTextScale = textScale;
    // Read after the layout, which may itself have raised it; an earlier value would force another
    // layout next frame.
    m_LaidOutGeneration = FontAtlas::Shared().Generation();
    m_LaidOutFont = font.get();
}

// Tests the glyph quads alone, not caret or selection, with a tolerance of half a local unit; a
// text without quads fits.
bool Text::Fits(Rect local, float pixelsPerUnit) const {
    const float tolerance = 0.5f;
    for (const GlyphQuad& quad : m_Quads) {
        const float x0 = (m_AnchorPixels.x + quad.Area.x) / pixelsPerUnit;
        const float y0 = (m_AnchorPixels.y + quad.Area.y) / pixelsPerUnit;
        const float x1 = x0 + quad.Area.width / pixelsPerUnit, y1 = y0 + quad.Area.height / pixelsPerUnit;
        if (x0 < local.x - tolerance || y0 < local.y - tolerance || x1 > local.x + local.width + tolerance ||
            y1 > local.y + local.height + tolerance)
            return false;
    }
    return true;
}

Rect Text::LaidOutCanvasBounds() const {
    if (m_Quads.empty() || m_LaidOutPixelsPerUnit <= 0)
        return {};
    const UIPlacement placement = RectTransform::PlacementOf(GetSceneObject());
    // Inverted limits, so that the first quad replaces all four.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const GlyphQuad& quad : m_Quads) {
        const Vector2 a = placement.ToCanvas({(m_AnchorPixels.x + quad.Area.x) / m_LaidOutPixelsPerUnit,
                                              (m_AnchorPixels.y + quad.Area.y) / m_LaidOutPixelsPerUnit});
        const Vector2 b = placement.ToCanvas(
            {(m_AnchorPixels.x + quad.Area.x + quad.Area.width) / m_LaidOutPixelsPerUnit,
             (m_AnchorPixels.y + quad.Area.y + quad.Area.height) / m_LaidOutPixelsPerUnit});
        // Both corners enter both limits, because a negative scale swaps them.
        x0 = std::min({x0, a.x, b.x}), y0 = std::min({y0, a.y, b.y});
        x1 = std::max({x1, a.x, b.x}), y1 = std::max({y1, a.y, b.y});
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Text::LayoutOnce(Font& font, Rect local, float pixelsPerUnit, float scale) {
    FontAtlas& atlas = FontAtlas::Shared();
    const int generation = atlas.Generation();
    // Font size 20 at scale 0.9 and 1.5 pixels per unit gives 27. As the result is whole,
    // neighbouring scales can give the same size: 8 at 0.95 is still 8.
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(m_FontSize) * scale * pixelsPerUnit)), 1,
                   kLargestPixelSize);
    auto& items = Items();
    items.clear();
    unsigned previous = 0;
    float pen = 0;
    for (std::size_t at = 0; at < m_Text.size();) {
        char32_t c = Utf8::Next(m_Text, at);
        if (c == '\n') {
            // Marks the end of a hard line; it falls outside each line's range and is never drawn.
            // Resetting the previous glyph keeps kerning from reaching across lines.
            items.push_back({{}, c, pen});
            pen = 0;
            previous = 0;
            continue;
        }
        if (c == '\t')
            c = ' ';
        // Other control characters, such as the carriage return of a CRLF, leave no item and do
        // not interrupt kerning.
        if (c < 0x20 || c == 0x7F)
            continue;
        const unsigned index = font.GlyphIndex(c);
        pen += font.Kerning(previous, index, pixelSize);
        const AtlasGlyph* glyph = atlas.Glyph(font, index, pixelSize);
        // A glyph that the atlas cannot supply becomes an empty one, without pixels or advance.
        items.push_back({glyph ? *glyph : AtlasGlyph{}, c, pen});
        pen += items.back().Glyph.Advance;
        previous = index;
    }
    // A full atlas emptied itself: glyphs placed before that point at texels that are gone.
    if (atlas.Generation() != generation)
        return false;
    Lines().clear();
    BrokeAWord() = false;
    const Rect pixels{local.x * pixelsPerUnit, local.y * pixelsPerUnit, local.width * pixelsPerUnit,
                      local.height * pixelsPerUnit};
    std::size_t hardBegin = 0;
    // Runs one past the last item to close the final hard line. "a\n" gives two lines, the second
    // empty, and an empty text gives one.
    for (std::size_t i = 0; i <= items.size(); ++i)
        if (i == items.size() || items[i].Character == '\n') {
            BreakHardLine(hardBegin, i, pixels.width, m_Overflow == TextOverflow::Wrap);
            hardBegin = i + 1;
        }
    PlaceLines(font, pixelSize, pixels);
    return true;
}

void Text::PlaceLines(Font& font, int pixelSize, Rect pixels) {
    const auto& items = Items();
    const auto& lines = Lines();
    const FontLineMetrics metrics = font.LineMetrics(pixelSize);
    // A whole number, so that baselines stay on whole pixels from the anchor, and at least 1, so
    // that lines still advance when the spacing is 0.
    const float lineHeight = std::max(1.0f, std::round(metrics.LineHeight * m_LineSpacing));
    const int count = static_cast<int>(lines.size());
    // From the first line's ascender to the last one's descender: 3 lines of height 20 with
    // ascender 15 and descender -5 make 40 + 15 + 5 = 60.
    const float block = static_cast<float>(count - 1) * lineHeight + metrics.Ascender - metrics.Descender;
    const int column = Column(m_Alignment), row = Row(m_Alignment);
    m_AnchorPixels.x = column == 0   ? pixels.x
                       : column == 1 ? pixels.x + pixels.width / 2
                                     : pixels.x + pixels.width;
    const float top = pixels.y + pixels.height;
    // The first baseline: at the top the ascender touches the edge, in the middle the block is
    // centred, and at the bottom the last descender touches the edge. In the example above, the
    // bottom case lies 5 + 40 = 45 above the lower edge.
    m_AnchorPixels.y = row == 0   ? top - metrics.Ascender
                       : row == 1 ? pixels.y + pixels.height / 2 + block / 2 - metrics.Ascender
                                  : pixels.y - metrics.Descender + static_cast<float>(count - 1) * lineHeight;
    m_LineCount = count;
    const float caretWidth = std::max(1.0f, std::round(static_cast<float>(pixelSize) / 14));
    // The rectangle's edges from the anchor.
    const float rectLeft = pixels.x - m_AnchorPixels.x, rectRight = rectLeft + pixels.width;
    for (int i = 0; i < count; ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        // Width leaves out trailing spaces, so they do not shift centred or right-aligned text.
        float x = column == 0 ? 0 : column == 1 ? -std::round(line.Width / 2) : -std::round(line.Width);
        // The caret has to fit as well. In a left-aligned field 100 wide, with EndX 130 and a
        // caret of 2, x becomes 100 - 2 - 130 = -32, which puts the caret's right edge on the
        // field's.
        const bool scrolled = m_KeepEndInView && line.EndX + caretWidth > pixels.width;
        if (scrolled)
            x = std::floor(rectRight - caretWidth - line.EndX);
        const float baseline = -static_cast<float>(i) * lineHeight;
        for (std::size_t k = line.Begin; k < line.End; ++k) {
            const AtlasGlyph& glyph = items[k].Glyph;
            if (glyph.Width == 0 || glyph.Height == 0)
                continue;
            // The pen position keeps its fraction and is rounded only here, so rounding errors do
            // not add up along the line.
            const float left = x + std::round(items[k].X - line.StartX) + static_cast<float>(glyph.Left);
            // Quads are not clipped, so a glyph that would stick out on the left is dropped whole.
            if (scrolled && left < rectLeft)
                continue;
            // Top measures from the baseline to the top row: a glyph with Top 8 and Height 12
            // reaches 4 below the baseline.
            const float bottom = baseline + static_cast<float>(glyph.Top - glyph.Height);
            m_Quads.push_back(
                {{left, bottom, static_cast<float>(glyph.Width), static_cast<float>(glyph.Height)},
                 glyph.Uv});
        }
        const float lineLeft = scrolled ? rectLeft : x;
        // Uses EndX, not Width, so that the caret moves on when a space is typed.
        const float lineRight = x + std::round(line.EndX);
        if (lineRight > lineLeft)
            m_Selection.push_back({lineLeft, baseline + metrics.Descender, lineRight - lineLeft,
                                   metrics.Ascender - metrics.Descender});
        // The caret always stands after the last line.
        if (i == count - 1)
            m_Caret = {lineRight, baseline + metrics.Descender, caretWidth,
                       metrics.Ascender - metrics.Descender};
    }
}

void Text::Populate(CanvasBatch& batch, const UIPlacement& placement, const CanvasDrawContext& context) {
    const Color color = VertexColor();
    // The scale of the layout, not of the context, because the stored quads are in those pixels.
    const float pixelsPerUnit = m_LaidOutPixelsPerUnit;
    if (color.a <= 0 || pixelsPerUnit <= 0)
        return;
    // Glyph bitmaps land on whole target pixels, or they blur.
    const Vector2 pivot = context.ToPixels(placement.Origin);
    // The snapped position is turned back into an offset from the pivot: pivot 100.3 and anchor
    // -20 give 79.7, rounded to 80, so the offset becomes -20.3.
    const Vector2 anchor{std::round(pivot.x + m_AnchorPixels.x) - pivot.x,
                         std::round(pivot.y + m_AnchorPixels.y) - pivot.y};
    FontAtlas& atlas = FontAtlas::Shared();
    const auto add = [&](Rect area, Rect uv, Color tint) {
        const Vector2 a =
            placement.ToCanvas({(anchor.x + area.x) / pixelsPerUnit, (anchor.y + area.y) / pixelsPerUnit});
        const Vector2 b = placement.ToCanvas({(anchor.x + area.x + area.width) / pixelsPerUnit,
                                              (anchor.y + area.y + area.height) / pixelsPerUnit});
        batch.AddQuad(&atlas, {a.x, a.y, b.x - a.x, b.y - a.y}, uv, tint);
    };
    // Selection first, glyphs next, caret last, so that the selection lies beneath the text.
    if (m_SelectionVisible)
        for (const Rect& line : m_Selection)
            add(line, atlas.WhiteUv(), {color.r, color.g, color.b, color.a * kSelectionAlpha});
    for (const GlyphQuad& quad : m_Quads)
        add(quad.Area, quad.Uv, color);
    // Blinks once a second, shown during the first half.
    if (m_CaretVisible && std::fmod(context.Time, 1.0) < 0.5)
        add(m_Caret, atlas.WhiteUv(), color);
}

} // namespace engine
