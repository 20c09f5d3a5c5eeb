#pragma once

#include "engine/Ref.h"
#include "engine/SceneSingleton.h"
#include "playground/LevelCompletionListener.h"

#include <vector>

namespace engine {
class InputField;
class SceneObject;
} // namespace engine

// The main scene's panels around the board: the end-level panel with its rating and next-level
// button, the player-name entry, the debug controls and the notice of a level that could not be
// loaded. Reports the level's rating once a scene.
class UIManager : public engine::SceneSingleton<UIManager>, public LevelCompletionListener {
public:
    // Hidden until the level is complete.
    engine::Ref<engine::SceneObject> EndLevelPanel;
    // The like and dislike controls; all hidden after a vote.
    std::vector<engine::Ref<engine::SceneObject>> RatingPanelObjects;
    engine::Ref<engine::InputField> PlayerName;
    // Shown only in debug mode.
    std::vector<engine::Ref<engine::SceneObject>> DebugObjects;
    // Shown, with the board's input blocked, when the playground could not load the level.
    engine::Ref<engine::SceneObject> LevelLoadFailedPanel;
    // 1 like, -1 dislike, 0 no vote.
    int LevelRating = 0;

    void ShowEndLevelPanel();
    // Opens the end panel.
    void OnLevelCompleted() override { ShowEndLevelPanel(); }
    void LikeLevel();
    void DislikeLevel();
    void OnNextLevelClicked();
    void ResetProgress();
    void OnDebugMoveToPrev();
    void OnDebugMoveToNext();
    // The load-failure notice's button: the level counts as done and the next one follows.
    void SkipLevelThatFailedToLoad();
    // Does nothing while the name field is empty.
    void EnterPlayerName();

    bool LevelAlreadyReported() const { return m_LevelAlreadyReported; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void ReportLevelRatingIfNeeded();

private:
    void Vote(int rating);
    void UpdateDebugObjects();
    void UpdateLevelLoadFailedPanel();

    bool m_LevelAlreadyReported = false;
};
