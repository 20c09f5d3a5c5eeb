#pragma once

#include <array>

// How hard a puzzle of the player's own photo is: the generator's fragment count and largest
// fragment, from a few large fragments to many small ones. The board is the game's own.
struct PuzzleDifficulty {
    // The caption the player picks it by (marked for translation where the table is).
    const char* Name;
    int MaxTiles;
    int MaxSize;
    int SmallestPercent;

    static constexpr int kCount = 4;
    // The steps, easiest first.
    static const std::array<PuzzleDifficulty, kCount>& Steps();
    // The step the player starts on.
    static constexpr int kDefaultStep = 1;
};
