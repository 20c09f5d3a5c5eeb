#include "levels/PuzzleDifficulty.h"

#include "engine/Translations.h"

// On the 5 x 5 board: about 4, 6, 9 and 11 fragments; the largest shrinks so that the count is met.
const std::array<PuzzleDifficulty, PuzzleDifficulty::kCount>& PuzzleDifficulty::Steps() {
    static const std::array<PuzzleDifficulty, kCount> steps{{
        {engine::TrLater("Easy"), 4, 8, 40},
        {engine::TrLater("Medium"), 6, 6, 40},
        {engine::TrLater("Hard"), 9, 5, 40},
        {engine::TrLater("Expert"), 11, 4, 40},
    }};
    return steps;
}
