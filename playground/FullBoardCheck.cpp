/*
 * Answers a full but wrong board. AfterPutDown compares the covered cells with the board's, shakes
 * each misplaced fragment and tells the listener, if there is one. It does not test for a win
 * itself, so the caller must have ruled that out.
 */
#include "playground/FullBoardCheck.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/ListenerSlot.h"
#include "engine/SceneObject.h"
#include "playground/FragmentShake.h"
#include "playground/FullBoardListener.h"
#include "playground/LevelCompletion.h"
#include "playground/PlaygroundController.h"

#include <unordered_set>

bool FullBoardCheck::BoardIsFull() const {
    // As a set it counts overlapping tiles once, and hashes outside the board do no harm, because
    // the loop below asks only about board cells.
    std::unordered_set<int> covered;
    for (FragmentController* fragment : m_Playground.Fragments())
        if (m_Playground.IsOnBoard(fragment))
            for (const PuzzleTile* tile : fragment->GetAllTiles())
                covered.insert(tile->CurrentBoardHash());
    for (const PuzzleTile* cell : m_Playground.BoardTiles())
        if (!covered.contains(cell->FinalBoardHash()))
            return false;
    return true;
}

std::vector<FragmentController*> FullBoardCheck::Misplaced() const {
    std::vector<FragmentController*> misplaced;
    for (FragmentController* fragment : m_Playground.Fragments())
        if (m_Playground.IsOnBoard(fragment) && !LevelCompletion::TilesAreHome(*fragment))
            misplaced.push_back(fragment);
    return misplaced;
}

void FullBoardCheck::AfterPutDown() const {
    if (m_Playground.CreationMode || !BoardIsFull())
        return;
    for (FragmentController* fragment : Misplaced()) {
        // Reusing the component lets a shake still under way restart from its true rest position.
        FragmentShake* shake = fragment->GetComponent<FragmentShake>();
        if (!shake)
            shake = fragment->GetSceneObject().AddComponent<FragmentShake>();
        shake->Restart();
    }
    if (FullBoardListener* listener = engine::ListenerSlot<FullBoardListener>::Get())
        listener->OnBoardFullButWrong();
}
