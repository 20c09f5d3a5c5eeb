#pragma once

#include <vector>

namespace engine {

// A block of pixels of a render target: x0 … x1 - 1 across, y0 … y1 - 1 up from the lower left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool Overlaps(const PixelRect& other) const {
        return !Empty() && !other.Empty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
    PixelRect United(const PixelRect& other) const;
    PixelRect Clipped(const PixelRect& bounds) const;
    bool operator==(const PixelRect&) const = default;
};

// The parts of a target that a frame must draw again, as a few rectangles: overlapping ones merge,
// and beyond kMaxRects the two whose union wastes the least are merged, so that the frame is drawn
// in at most that many scissored passes. Once the rectangles cover most of the target the whole
// target is the damage: one pass costs less than many that cover nearly everything.
class DamageRegion {
public:
    static constexpr int kMaxRects = 6;
    static constexpr double kWholeShare = 0.6;

    explicit DamageRegion(PixelRect target) : m_Target(target) {}

    void Add(PixelRect rect);
    void AddWhole() { m_Whole = true; }

    bool IsWhole() const { return m_Whole; }
    bool IsEmpty() const { return !m_Whole && m_Rects.empty(); }
    // The rectangles to draw, inside the target; the target alone when the whole must be drawn.
    std::vector<PixelRect> Rects() const;

private:
    void MergeOverlapping();
    void MergeCheapestPair();

    PixelRect m_Target;
    std::vector<PixelRect> m_Rects;
    bool m_Whole = false;
};

} // namespace engine
