/*
 * Keeps a stack of earlier places: Record pushes one, and Undo pops the newest and leaves the move
 * to the playground's ReturnFragment.
 */
#include "playground/PutDownHistory.h"

#include "core/FragmentController.h"
#include "playground/PlaygroundController.h"

void PutDownHistory::Record(FragmentController& fragment, engine::Vector3 position, bool wasOnBoard) {
    m_Steps.push_back({&fragment, position, wasOnBoard});
}

bool PutDownHistory::Undo(PlaygroundController& playground) {
    if (playground.LevelIsComplete() || playground.ActiveFragment())
        return false;
    // Steps of destroyed fragments are dropped on the way, so one undo reaches the newest live
    // fragment.
    while (!m_Steps.empty()) {
        Step step = m_Steps.back();
        m_Steps.pop_back();
        if (FragmentController* fragment = step.Fragment.Get()) {
            playground.ReturnFragment(*fragment, step.Position, step.WasOnBoard);
            return true;
        }
    }
    return false;
}
