#pragma once

#include "engine/OrderedMap.h"

// The cells of one fragment, as the level file reader and the generator hand it to the playground.
// Cells are never removed, so the first cell added stays first: the playground starts the fragment
// with it.
class GeneratorFragment {
public:
    // Position hash -> true, in the order the cells were added.
    engine::OrderedMap<int, bool> IncludedTiles;

    // Adding a cell that is already there changes nothing.
    void AddTile(int pos);
    bool IncludesTile(int pos) const;
    // Adds every cell of the other fragment, in its order.
    void IncludeFragment(const GeneratorFragment& fragment);
    int TileCount() const { return IncludedTiles.Count(); }
};
