#pragma once

#include <vector>

class FragmentController;
class PlaygroundController;

// A board whose every cell is covered but whose picture is wrong says so: the UI shows a short notice
// and the fragments that lie off their home cells shake gently.
class FullBoardCheck {
public:
    explicit FullBoardCheck(const PlaygroundController& playground) : m_Playground(playground) {}

    // Every board cell lies under a tile of a fragment on the board.
    bool BoardIsFull() const;
    // The fragments on the board with at least one tile off its home cell.
    std::vector<FragmentController*> Misplaced() const;
    // After a put-down that did not complete the level: on a full board, the notice and the shake.
    void AfterPutDown() const;

private:
    const PlaygroundController& m_Playground;
};
