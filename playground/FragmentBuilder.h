#pragma once

#include <vector>

class FragmentController;
class GeneratorFragment;
class PlaygroundController;

// Builds a level's fragments from their descriptions, out of the playground's board tiles.
class FragmentBuilder {
public:
    explicit FragmentBuilder(PlaygroundController& playground) : m_Playground(playground) {}

    // One fragment per description that names a cell, in the description's order. A fragment starts
    // with the tile of its first cell and takes the others over in their order; the tiles keep their
    // world positions. Every board tile then shows whether it is held.
    std::vector<FragmentController*> Build(const std::vector<GeneratorFragment>& descriptions) const;

private:
    void FreeTilesOfDestroyedFragments() const;

    PlaygroundController& m_Playground;
};
