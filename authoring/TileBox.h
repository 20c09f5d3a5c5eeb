#pragma once

#include "engine/Vector2.h"

#include <cstddef>
#include <vector>

// A tile's box in the packing's world, and which copy of the heap it belongs to.
struct TileBox {
    std::size_t Copy;
    engine::Vector2 Min, Max;

    // How far the tiles of two different copies reach into each other at most (0 when none do).
    static float DeepestOverlap(const std::vector<TileBox>& boxes);
};
