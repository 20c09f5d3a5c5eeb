/*
 * Rebuilds the start layout from the stored places and reports the first thing wrong with it as
 * text. Problem tries two screen shapes; for each, ProblemAt takes the tile rectangles from Layout
 * and tests them against the screen's sides and bottom, the board and the later fragments. Layout
 * works in two passes, because the vertical shift depends on the lowest and highest tile of all
 * fragments together.
 */
#include "authoring/StartLayoutFit.h"

#include "engine/NumberText.h"

#include <algorithm>
#include <cmath>

using engine::Vector2;

namespace {

// Neighbouring tiles touch; only a deeper overlap counts.
constexpr float kTouching = 0.02f;

// Both axes must overlap by more than slack: with 0.02, tiles that reach 0.01 into each other
// pass, and 0.05 counts. With slack 0, touching edges still do not overlap.
bool Overlap(const StartLayoutFit::Rect& a, const StartLayoutFit::Rect& b, float slack) {
    return a.Min.x < b.Max.x - slack && b.Min.x < a.Max.x - slack && a.Min.y < b.Max.y - slack &&
           b.Min.y < a.Max.y - slack;
}

std::string Units(float value) {
    return engine::NumberText::Format(std::round(value * 100) / 100);
}

} // namespace

float StartLayoutFit::AspectFactor(float aspect) {
    return aspect > kWideScreenAspect ? kWideScreenFactor : 1.0f;
}

std::vector<std::vector<StartLayoutFit::Rect>> StartLayoutFit::Layout(const std::vector<Fragment>& fragments,
                                                                      float aspect) const {
    const Settings& s = Values;
    const float cell = s.BoardScale * s.OutsideBoardScale;
    const float factor = AspectFactor(aspect);
    std::vector<std::vector<Vector2>> centres;
    float low = 1e9f, high = -1e9f;
    for (const Fragment& fragment : fragments) {
        std::vector<Vector2> tiles;
        float left = 1e9f, right = -1e9f;
        for (int hash : fragment.Cells) {
            // A cell is column * 100 + row: on a 5 x 5 board, 203 is column 2, row 3, which lies
            // at (0, 1) from the board's centre.
            float x = static_cast<float>(hash / 100) - static_cast<float>(s.BoardSizeX) * 0.5f + 0.5f;
            float y = static_cast<float>(hash % 100) - static_cast<float>(s.BoardSizeY) * 0.5f + 0.5f;
            tiles.push_back({cell * (fragment.Position.x + x), cell * (fragment.Position.y + y)});
            left = std::min(left, tiles.back().x), right = std::max(right, tiles.back().x);
        }
        // The pivot sits on the middle of the tiles, and only the pivot spreads.
        const float shift = (left + right) * 0.5f * (factor - 1);
        // At factor 1.15, a pivot at x = 2 moves its whole fragment by 0.3, so the tiles keep
        // their distances from each other.
        for (Vector2& tile : tiles) {
            tile.x += shift;
            low = std::min(low, tile.y), high = std::max(high, tile.y);
        }
        centres.push_back(std::move(tiles));
    }
    // CenterFragmentTilesY is measured down from the screen's top: with the default values the top
    // is at 4.6, and 0.77 of the height of 12 below it gives -4.64.
    const float target = s.CameraCentre.y + (1 - 2 * s.CenterFragmentTilesY) * s.CameraHalfHeight;
    const float dy = target - (low + high) * 0.5f;
    const float half = cell * 0.5f;
    std::vector<std::vector<Rect>> layout;
    for (const auto& tiles : centres) {
        std::vector<Rect> rects;
        for (Vector2 c : tiles)
            rects.push_back({{c.x - half, c.y + dy - half}, {c.x + half, c.y + dy + half}});
        layout.push_back(std::move(rects));
    }
    return layout;
}

// The sideways spreading changes at 0.55625: the narrowest screen of each side is the one to check.
std::string StartLayoutFit::Problem(const std::vector<Fragment>& fragments) const {
    // AspectFactor still gives 1 at exactly 0.55625, so the next float above it is the narrowest
    // screen that spreads. On either side of that limit the layout stays the same and only the
    // width grows.
    for (float aspect : {std::nextafter(kWideScreenAspect, 1.0f), kNarrowestAspect})
        if (std::string problem = ProblemAt(fragments, aspect); !problem.empty())
            return problem;
    return {};
}

std::string StartLayoutFit::ProblemAt(const std::vector<Fragment>& fragments, float aspect) const {
    const Settings& s = Values;
    const std::string screen = aspect < kWideScreenAspect ? "a 9:21 screen" : "a 9:16 screen";
    const float halfWidth = s.CameraHalfHeight * aspect - s.Margin;
    const float bottom = s.CameraCentre.y - s.CameraHalfHeight + s.Margin;
    // The margin is already part of this rectangle, 2.6 instead of 2.5 from the centre by default,
    // so the board test below uses no slack and the depth it reports includes the margin.
    const Rect board{{-0.5f * static_cast<float>(s.BoardSizeX) * s.BoardScale - s.Margin,
                      -0.5f * static_cast<float>(s.BoardSizeY) * s.BoardScale - s.Margin},
                     {0.5f * static_cast<float>(s.BoardSizeX) * s.BoardScale + s.Margin,
                      0.5f * static_cast<float>(s.BoardSizeY) * s.BoardScale + s.Margin}};
    const auto layout = Layout(fragments, aspect);
    for (size_t i = 0; i < layout.size(); ++i)
        for (const Rect& tile : layout[i]) {
            const std::string which = "fragment " + std::to_string(i + 1);
            if (tile.Min.x < s.CameraCentre.x - halfWidth || tile.Max.x > s.CameraCentre.x + halfWidth)
                return which + " reaches past the side of " + screen;
            if (tile.Min.y < bottom)
                return which + " reaches " + Units(bottom - tile.Min.y) + " below the bottom of " + screen;
            if (Overlap(tile, board, 0))
                return which + " reaches " + Units(tile.Max.y - board.Min.y) + " into the board on " + screen;
            // Starting at i + 1 tests each pair of fragments once; tiles of the same fragment are
            // not compared.
            for (size_t j = i + 1; j < layout.size(); ++j)
                for (const Rect& other : layout[j])
                    if (Overlap(tile, other, kTouching))
                        return which + " overlaps fragment " + std::to_string(j + 1) + " on " + screen;
        }
    return {};
}
