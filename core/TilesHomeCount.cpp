/*
 * Counts a board's tiles, and those at home, by comparing each tile's current cell hash with its
 * home hash.
 */
#include "core/TilesHomeCount.h"

#include "core/Board.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"

TilesHomeCount TilesHomeCount::Of(const Board& board) {
    TilesHomeCount count;
    for (const FragmentController* fragment : board.Fragments()) {
        const bool onBoard = fragment->PuzzleStatus() == PuzzleStatus::LayingOnBoard;
        for (const PuzzleTile* tile : fragment->GetAllTiles()) {
            ++count.All;
            // Testing onBoard first skips the position lookup for fragments held or lying outside,
            // whose tiles still count in All.
            count.Home += onBoard && tile->CurrentBoardHash() == tile->FinalBoardHash();
        }
    }
    return count;
}
