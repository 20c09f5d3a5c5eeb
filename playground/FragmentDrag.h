#pragma once

#include "engine/Vector3.h"

class FragmentController;
class PlaygroundController;

// Picks up, drags and puts down the playground's active fragment, on the playground's own drag
// fields: the put-down rules decide where a released fragment goes, this class carries it out
// with its sounds and drawing order.
class FragmentDrag {
public:
    explicit FragmentDrag(PlaygroundController& playground) : m_Playground(playground) {}

    // Makes the fragment the active one, grown to board size and drawn over all others.
    void PickUp(FragmentController& fragment) const;
    // The active fragment follows the pointer; the board shading marks the covered cells, and a
    // newly covered one may play a drag sound.
    void Follow() const;
    // Puts the active fragment down beside or onto the board, or sends it back; then none is active.
    void Release() const;
    // Snaps the active fragment onto the cells it is over; completes the level when the board is full.
    void PutOnBoard(bool isReverting) const;
    // Leaves the active fragment where it is, scaled down beside the board.
    void PutOutsideBoard(bool isReverting) const;
    // Returns the active fragment to where and how it lay before it was picked up.
    void SendBack() const;

    // Moves a fragment put down beside the board the least needed to have a tile fully on screen.
    void KeepReachable(FragmentController& fragment) const;

private:
    engine::Vector3 PointerWorldPosition() const;

    PlaygroundController& m_Playground;
};
