/*
 * Compares each pair of tile boxes once, so the work grows with the square of their number.
 */
#include "authoring/TileBox.h"

#include <algorithm>

float TileBox::DeepestOverlap(const std::vector<TileBox>& boxes) {
    float deepest = 0;
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            if (boxes[a].Copy == boxes[b].Copy)
                continue;
            const float x =
                std::min(boxes[a].Max.x, boxes[b].Max.x) - std::max(boxes[a].Min.x, boxes[b].Min.x);
            const float y =
                std::min(boxes[a].Max.y, boxes[b].Max.y) - std::max(boxes[a].Min.y, boxes[b].Min.y);
            // The shallower axis is the depth: 0.3 by 0.05 counts as 0.05. Boxes that merely touch
            // add nothing.
            if (x > 0 && y > 0)
                deepest = std::max(deepest, std::min(x, y));
        }
    return deepest;
}
