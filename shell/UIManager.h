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
// button, the player-name entry and the debug controls. Reports the level's rating once a scene.
class UIManager : public engine::SceneSingleton<UIManager>, public LevelCompletionListener {
public:
    // Hidden until the level is complete.
    engine::Ref<engine::SceneObject> EndLevelPanel;
    // The like and dislike controls; all hidden after a vote.
    std::vector<engine::Ref<engine::SceneObject>> RatingPanelObjects;
    engine::Ref<engine::InputField> PlayerName;
    // Shown only in debug mode.
    std::vector<engine::Ref<engine::SceneObject>> DebugObjects;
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
    // Does nothing while the name field is empty.
    void EnterPlayerName();

    bool LevelAlreadyReported() const { return m_LevelAlreadyReported; }

protected:
    void Awake() override;
    void Start() override { UpdateDebugObjects(); }
    void Update() override { UpdateDebugObjects(); }
    void ReportLevelRatingIfNeeded();

private:
    void Vote(int rating);
    void UpdateDebugObjects();

    bool m_LevelAlreadyReported = false;
};
