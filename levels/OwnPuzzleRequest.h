#pragma once

#include "levels/PuzzleDifficulty.h"

#include <memory>

namespace engine {
class Texture2D;
}

// A puzzle to make of the player's photo: the framed square at the level picture size, and how hard.
struct OwnPuzzleRequest {
    std::shared_ptr<engine::Texture2D> Picture;
    PuzzleDifficulty Difficulty = PuzzleDifficulty::Steps()[PuzzleDifficulty::kDefaultStep];
};
