#pragma once

// Told when the player completes the level, after the progress is stored: the UI opens its end panel.
class LevelCompletionListener {
public:
    virtual ~LevelCompletionListener() = default;
    virtual void OnLevelCompleted() = 0;
};
