#pragma once

#include "engine/Box3.h"
#include "engine/Vector3.h"

// Where the board's cells lie. Cell (x, y) is one unit wide in the puzzle root's space, with x to
// the right, y upwards and the board centred on the root's origin.
struct BoardGeometry {
    // The playground's scale stays within these while it is zoomed.
    static constexpr float MinZoomScale = 0.2f;
    static constexpr float MaxZoomScale = 3.0f;

    int SizeX = 5;
    int SizeY = 5;

    // The centre of cell (x, y) in the puzzle root's space.
    engine::Vector3 CellCentre(int x, int y) const;
    // The cell a world point lies over on the board rectangle min … max, whose cells are cellSize
    // wide in the world (the playground's scale); a point half-way between two cells goes to the
    // even one. At a cell size of 1 this is exactly the board's original rule.
    void CellOfPoint(engine::Vector3 point, engine::Vector3 min, engine::Vector3 max, float cellSize, int& x,
                     int& y) const;
    // The board rectangle of a playground at local position `offset`, scaled by `scale`, taking the
    // playground's local space as the world (so z is 0).
    engine::Box3 RectangleUnderZoom(float scale, engine::Vector3 offset) const;
};
