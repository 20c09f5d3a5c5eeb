/*
 * Converts between cell indices and positions for a board centred on the origin, with cells one
 * unit apart before zoom.
 */
#include "playground/BoardGeometry.h"

#include <cmath>

using engine::Vector3;

Vector3 BoardGeometry::CellCentre(int x, int y) const {
    // Four columns have their centres at -1.5, -0.5, 0.5 and 1.5; three have them at -1, 0 and 1.
    return {static_cast<float>(x) - static_cast<float>(SizeX) * 0.5f + 0.5f,
            static_cast<float>(y) - static_cast<float>(SizeY) * 0.5f + 0.5f, 0};
}

void BoardGeometry::CellOfPoint(Vector3 point, Vector3 min, Vector3 max, int& x, int& y) const {
    // For min.x 0, max.x 4 and four columns, the point 2.5 gives 2. The result is not clamped, so
    // a point off the board can give an index outside it; max must differ from min.
    float u = ((point.x - 0.5f) - min.x) / (max.x - min.x) * static_cast<float>(SizeX);
    float v = ((point.y - 0.5f) - min.y) / (max.y - min.y) * static_cast<float>(SizeY);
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
