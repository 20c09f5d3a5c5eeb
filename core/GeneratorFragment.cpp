#include "core/GeneratorFragment.h"

void GeneratorFragment::AddTile(int pos) {
    if (!IncludedTiles.Contains(pos))
        IncludedTiles.Set(pos, true);
}

bool GeneratorFragment::IncludesTile(int pos) const {
    return IncludedTiles.Contains(pos);
}

void GeneratorFragment::IncludeFragment(const GeneratorFragment& fragment) {
    // Keys first: including a fragment into itself must not walk a map it is growing.
    for (int pos : fragment.IncludedTiles.Keys())
        AddTile(pos);
}
