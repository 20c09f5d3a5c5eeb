#pragma once

#include "engine/Translations.h"

struct GameAssets;
namespace engine {
class Canvas;
}

// Builds the main scene's UI over the board: the level label, the options button and panel, the
// frame-rate label, the debug controls, the end-level panel with its rating and next-level button
// (a second one after the last level), the notice of a level that could not be loaded, and the
// player-name panel. Build it after the playground,
// the progress keeper and the input manager, whose objects its components read when they wake.
class MainSceneUI {
public:
    // The object name of the end panel's buttons that lead to the next level.
    static constexpr const char* kNextLevelButton = "NextLevelButton";
    // The notice over a level that could not be loaded, and the object name of its button on.
    static constexpr const char* kLevelLoadFailedText = engine::TrLater("This level could not be loaded");
    static constexpr const char* kSkipLevelButton = "SkipLevelButton";
    // The notice over a board that is full but not right.
    static constexpr const char* kFullBoardText =
        engine::TrLater("Almost! Some fragments are not in their place");
    // Returns the UI's canvas.
    static engine::Canvas* Build(const GameAssets& assets);
};
