#pragma once

#include "engine/Vector3.h"

class PlaygroundController;

// Moves the whole playground (the board and every fragment) across the screen, for a view zoomed in
// past the screen's edges. The board always keeps part of itself on screen: at least a tenth of the
// visible width and height, or all of it where it is smaller.
class BoardPan {
public:
    explicit BoardPan(PlaygroundController& playground) : m_Playground(playground) {}

    // Moves the playground by a world distance, then keeps the board in sight.
    void By(engine::Vector3 worldDelta) const;
    // Moves the playground the least needed to bring enough of the board on screen, and has the board
    // rectangle follow.
    void KeepBoardInSight() const;

private:
    PlaygroundController& m_Playground;
};
