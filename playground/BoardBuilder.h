#pragma once

#include "engine/OrderedMap.h"
#include "engine/Ref.h"

class PlaygroundController;
class PuzzleTile;

// Builds the board's tiles under the playground's puzzle root.
class BoardBuilder {
public:
    using BoardTiles = engine::OrderedMap<int, engine::Ref<PuzzleTile>>;

    explicit BoardBuilder(PlaygroundController& playground) : m_Playground(playground) {}

    // Removes everything under the puzzle root (old tiles and fragments), then clones one free
    // tile per cell, row by row from the bottom, into `tiles` keyed by its cell's position hash,
    // and sets the board rectangle to the cells' extent in the world.
    void Rebuild(BoardTiles& tiles) const;

private:
    void ClearPuzzleRoot() const;

    PlaygroundController& m_Playground;
};
