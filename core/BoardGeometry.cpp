#include "core/BoardGeometry.h"

#include <cmath>

using engine::Vector3;

Vector3 BoardGeometry::CellCentre(int x, int y) const {
    return {static_cast<float>(x) - static_cast<float>(SizeX) * 0.5f + 0.5f,
            static_cast<float>(y) - static_cast<float>(SizeY) * 0.5f + 0.5f, 0};
}

// The half cell is taken off in world units: a fixed 0.5 is half a cell only at scale 1, and at
// other zooms would shift the rounding by part of a cell (correct drops refused when zoomed out).
void BoardGeometry::CellOfPoint(Vector3 point, Vector3 min, Vector3 max, float cellSize, int& x,
                                int& y) const {
    float half = 0.5f * cellSize;
    float u = ((point.x - half) - min.x) / (max.x - min.x) * static_cast<float>(SizeX);
    float v = ((point.y - half) - min.y) / (max.y - min.y) * static_cast<float>(SizeY);
    // nearbyint follows the default rounding mode, which rounds half-way values to even.
    x = static_cast<int>(std::nearbyint(u));
    y = static_cast<int>(std::nearbyint(v));
}

engine::Box3 BoardGeometry::RectangleUnderZoom(float scale, Vector3 offset) const {
    engine::Box3 box;
    float h = scale * 0.5f;
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x) {
            Vector3 c = CellCentre(x, y);
            float cx = c.x * scale + offset.x, cy = c.y * scale + offset.y;
            box.Min = Vector3::Min(box.Min, {cx - h, cy - h, 0});
            box.Max = Vector3::Max(box.Max, {cx + h, cy + h, 0});
        }
    return box;
}
