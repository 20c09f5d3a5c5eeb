/*
 * Hands out the active board and its live fragments; RequiredActiveInstance reports a missing
 * board where ActiveInstance would return null.
 */
#include "core/Board.h"

#include "core/FragmentController.h"
#include "engine/LiveRefs.h"
#include "engine/MissingInstance.h"

Board& Board::RequiredActiveInstance() {
    Board* board = s_ActiveBoard.Get();
    if (!board)
        engine::MissingInstance::Report(typeid(Board), "RequiredActiveInstance");
    return *board;
}

std::vector<FragmentController*> Board::Fragments() const {
    return engine::LiveKeys(m_Fragments);
}
