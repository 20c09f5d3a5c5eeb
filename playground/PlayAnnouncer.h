#pragma once

#include "playground/PutDownRules.h"

#include <string>

class Board;
class FragmentController;

// Tells a screen reader what play did: each pick-up and put-down, and the fragment the keyboard's
// focus reached ("Fragment 3 of 9 on the board; 14 of 25 tiles home"), in the player's language.
class PlayAnnouncer {
public:
    explicit PlayAnnouncer(const Board& board) : m_Board(board) {}

    void PickedUp(const FragmentController& fragment) const;
    void PutDown(const FragmentController& fragment, PutDownRules::Outcome outcome) const;
    void Focused(const FragmentController& fragment) const;

    // The texts, as announced.
    std::string PickedUpText(const FragmentController& fragment) const;
    std::string PutDownText(const FragmentController& fragment, PutDownRules::Outcome outcome) const;
    std::string FocusedText(const FragmentController& fragment) const;

private:
    // The fragment's number in the level, from 1, and the level's count of fragments.
    std::string Number(const FragmentController& fragment) const;
    std::string Count() const;

    const Board& m_Board;
};
