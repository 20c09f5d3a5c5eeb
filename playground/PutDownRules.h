#pragma once

#include "engine/OrderedMap.h"
#include "engine/Ref.h"

class FragmentController;
class PuzzleTile;

// Where a released fragment goes, judged by the cells its tiles are over now (each tile's centre
// rounded to a cell). Two fragments collide exactly when a tile of each is over the same cell.
class PutDownRules {
public:
    enum class Outcome { OnBoard, SendBack, OutsideBoard };
    using BoardTiles = engine::OrderedMap<int, engine::Ref<PuzzleTile>>;
    using PlacedFragments = engine::OrderedMap<engine::Ref<FragmentController>, bool>;

    // `board` holds a tile per board cell, `placed` the fragments lying on the board.
    PutDownRules(const BoardTiles& board, const PlacedFragments& placed) : m_Board(board), m_Placed(placed) {}

    // True for a fragment without tiles.
    bool AllTilesOverBoard(const FragmentController& fragment) const;
    // False for a fragment without tiles.
    bool AnyTileOverBoard(const FragmentController& fragment) const;
    bool NoTileOverTakenCell(const FragmentController& fragment) const;
    // Wholly over free cells: on the board; wholly beside it: stays there; otherwise sent back.
    Outcome OnRelease(const FragmentController& fragment) const;

private:
    const BoardTiles& m_Board;
    const PlacedFragments& m_Placed;
};
