/*
 * Gathers the areas a frame must redraw into a short list in which no two rectangles overlap. Add
 * clips the new one to the target, merges overlaps, then joins pairs while the list is too long,
 * and last compares the covered area with the target's. Once the region is whole it stays so, and
 * later calls to Add return at once.
 */
#include "engine/render/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace engine {

PixelRect PixelRect::United(const PixelRect& other) const {
    // An empty rectangle must not stretch the union: the corner of a default one would pull it to
    // 0, 0.
    if (Empty())
        return other;
    if (other.Empty())
        return *this;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

PixelRect PixelRect::Clipped(const PixelRect& bounds) const {
    PixelRect r{std::max(x0, bounds.x0), std::max(y0, bounds.y0), std::min(x1, bounds.x1),
                std::min(y1, bounds.y1)};
    return r.Empty() ? PixelRect{} : r;
}

void DamageRegion::Add(PixelRect rect) {
    if (m_Whole)
        return;
    rect = rect.Clipped(m_Target);
    if (rect.Empty())
        return;
    m_Rects.push_back(rect);
    MergeOverlapping();
    while (static_cast<int>(m_Rects.size()) > kMaxRects)
        MergeCheapestPair();
    // No two rectangles overlap by now, so the sum counts no pixel twice. In a 100 x 100 target,
    // 6000 pixels make it whole.
    long long area = 0;
    for (const PixelRect& r : m_Rects)
        area += r.Area();
    if (static_cast<double>(area) >= kWholeShare * static_cast<double>(m_Target.Area()))
        AddWhole();
}

// Merging can make a rectangle overlap others it did not, so it repeats until none overlap.
void DamageRegion::MergeOverlapping() {
    // An erase shifts the indices, so the scan starts afresh after a merge. Each merge removes a
    // rectangle, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < m_Rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < m_Rects.size(); ++j)
                if (m_Rects[i].Overlaps(m_Rects[j])) {
                    m_Rects[i] = m_Rects[i].United(m_Rects[j]);
                    m_Rects.erase(m_Rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
}

void DamageRegion::MergeCheapestPair() {
    std::size_t bestI = 0, bestJ = 1;
    long long bestWaste = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < m_Rects.size(); ++i)
        for (std::size_t j = i + 1; j < m_Rects.size(); ++j) {
            // The waste is what the union covers beyond the two: 10 x 10 squares side by side with
            // a gap of 5 waste 250 - 200 = 50.
            const long long waste =
                m_Rects[i].United(m_Rects[j]).Area() - m_Rects[i].Area() - m_Rects[j].Area();
            if (waste < bestWaste) {
                bestWaste = waste;
                bestI = i;
                bestJ = j;
            }
        }
    m_Rects[bestI] = m_Rects[bestI].United(m_Rects[bestJ]);
    m_Rects.erase(m_Rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    MergeOverlapping();
}

std::vector<PixelRect> DamageRegion::Rects() const {
    if (m_Whole)
        return {m_Target};
    return m_Rects;
}

} // namespace engine
