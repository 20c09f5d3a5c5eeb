#pragma once

#include "engine/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

// Where a UI rectangle lies in its canvas: the canvas point of its pivot, the scale from its own
// space to canvas space, and its rectangle around the pivot in its own space. Canvas space has its
// origin at the canvas centre, x to the right and y up, in canvas units.
struct UIPlacement {
    Vector2 Origin;
    Vector2 Scale{1, 1};
    Rect Local;

    Vector2 ToCanvas(Vector2 local) const {
        return {Origin.x + Scale.x * local.x, Origin.y + Scale.y * local.y};
    }
    Rect CanvasRect() const {
        const Vector2 a = ToCanvas(Local.Min()), b = ToCanvas(Local.Max());
        const float x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
        const float x1 = a.x < b.x ? b.x : a.x, y1 = a.y < b.y ? b.y : a.y;
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace engine
