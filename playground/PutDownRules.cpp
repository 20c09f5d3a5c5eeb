/*
 * Judges a fragment by looking up its tiles' board hashes among the board's cells and among the
 * cells under the placed fragments. OnRelease combines these tests into an outcome and moves
 * nothing itself.
 */
#include "playground/PutDownRules.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"

#include <unordered_set>

bool PutDownRules::AllTilesOverBoard(const FragmentController& fragment) const {
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        if (!m_Board.Contains(tile->CurrentBoardHash()))
            return false;
    return true;
}

bool PutDownRules::AnyTileOverBoard(const FragmentController& fragment) const {
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        if (m_Board.Contains(tile->CurrentBoardHash()))
            return true;
    return false;
}

// The taken cells are gathered anew on each call. A fragment still listed as placed would collide
// with itself, so it must leave that list before it is tested.
bool PutDownRules::NoTileOverTakenCell(const FragmentController& fragment) const {
    std::unordered_set<int> taken;
    for (const auto& entry : m_Placed)
        if (const FragmentController* placed = entry.Key.Get())
            for (const PuzzleTile* tile : placed->GetAllTiles())
                taken.insert(tile->CurrentBoardHash());
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        if (taken.contains(tile->CurrentBoardHash()))
            return false;
    return true;
}

PutDownRules::Outcome PutDownRules::OnRelease(const FragmentController& fragment) const {
    if (AllTilesOverBoard(fragment))
        return NoTileOverTakenCell(fragment) ? Outcome::OnBoard : Outcome::SendBack;
    // With three of four tiles over the board it is sent back.
    return AnyTileOverBoard(fragment) ? Outcome::SendBack : Outcome::OutsideBoard;
}
