/*
 * Turns a fragment or a rectangle into separate line segments in screen pixels. For a fragment,
 * the home cells of its tiles are gathered first, and each tile then adds a segment for every side
 * with no fellow tile beyond it. A rectangle is widened by the margin and gives its four sides.
 */
#include "playground/FocusRing.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Camera.h"

#include <algorithm>
#include <set>

using engine::OutlineGraphic;
using engine::Vector2;
using engine::Vector3;

std::vector<OutlineGraphic::Segment> FocusRing::AroundFragment(const FragmentController& fragment,
                                                               const engine::Camera& camera) {
    // A fragment's tiles keep the places they have at home relative to one another, so an edge is
    // outer where the home cell beyond it is not the fragment's.
    std::set<int> cells;
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        cells.insert(tile->FinalBoardHash());
    std::vector<OutlineGraphic::Segment> segments;
    for (const PuzzleTile* tile : fragment.GetAllTiles()) {
        const Vector3 at = tile->GetTransform().Position();
        const Vector3 half = tile->GetTransform().LossyScale() * 0.5f;
        const Vector3 a = camera.WorldToScreenPoint({at.x - half.x, at.y - half.y, at.z});
        const Vector3 b = camera.WorldToScreenPoint({at.x + half.x, at.y + half.y, at.z});
        // The projected corners are sorted by axis, so low stays the lower left even if the view
        // or a negative scale swaps them.
        const Vector2 low{std::min(a.x, b.x), std::min(a.y, b.y)},
            high{std::max(a.x, b.x), std::max(a.y, b.y)};
        const int hash = tile->FinalBoardHash();
        // A step of 100 in the hash is one column, a step of 1 one row. With tiles 305 and 405,
        // tile 305 drops its right side and 405 its left, leaving six segments.
        if (!cells.count(hash - 100))
            segments.push_back({low, {low.x, high.y}});
        if (!cells.count(hash + 100))
            segments.push_back({{high.x, low.y}, high});
        if (!cells.count(hash - 1))
            segments.push_back({low, {high.x, low.y}});
        if (!cells.count(hash + 1))
            segments.push_back({{low.x, high.y}, high});
    }
    return segments;
}

std::vector<OutlineGraphic::Segment> FocusRing::AroundRect(engine::Rect screen, float margin) {
    const Vector2 low{screen.x - margin, screen.y - margin};
    const Vector2 high{screen.x + screen.width + margin, screen.y + screen.height + margin};
    return {{low, {high.x, low.y}}, {{low.x, high.y}, high}, {low, {low.x, high.y}}, {{high.x, low.y}, high}};
}
