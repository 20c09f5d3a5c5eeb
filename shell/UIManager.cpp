/*
 * Keeps the panels around the board in step with the game. Every frame it compares the active
 * board's state with what the scene shows and switches the debug objects and the load-failure
 * notice to match, while the button handlers pass the player's choices on to ProgressKeeper. The
 * level's rating goes out once through ReportLevelRatingIfNeeded, whichever of voting, moving on
 * or resetting comes first.
 */
#include "shell/UIManager.h"

#include "core/Board.h"
#include "engine/ListenerSlot.h"
#include "engine/SceneObject.h"
#include "engine/ui/InputField.h"
#include "levels/ProgressKeeper.h"
#include "playground/InputManager.h"
#include "playground/KeyboardPlay.h"
#include "services/AnalyticsManager.h"

namespace {

constexpr const char* kPlayerNameReason = "PlayerNameInput";
constexpr const char* kLevelLoadFailedReason = "LevelLoadFailed";

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    // Update gets here every frame, so SetActive is called just when the state differs; an unset
    // reference is skipped.
    if (engine::SceneObject* target = object.Get(); target && target->ActiveSelf() != shown)
        target->SetActive(shown);
}

// The debug buttons reload the scene; debug mode stays on across that.
void KeepDebugMode() {
    const Board* board = Board::ActiveInstance();
    // The flag sits on the board of the scene about to be reloaded, so handlers call this before
    // they ask ProgressKeeper to move or reset.
    if (ProgressKeeper* progress = ProgressKeeper::Instance(); progress && board)
        progress->KeepDebugMode(board->DebugMode);
}

} // namespace

void UIManager::Awake() {
    s_ActiveInstance = this;
    engine::ListenerSlot<LevelCompletionListener>::Set(*this);
}

void UIManager::Start() {
    UpdateDebugObjects();
    UpdateLevelLoadFailedPanel();
}

void UIManager::Update() {
    UpdateDebugObjects();
    UpdateLevelLoadFailedPanel();
}

void UIManager::ShowEndLevelPanel() {
    Show(EndLevelPanel, true);
    // The panel is shown first, so that the focus goes to a control that is already active.
    if (KeyboardPlay* keys = KeyboardPlay::ActiveInstance(); keys && EndLevelPanel)
        keys->FocusFirstControlIn(*EndLevelPanel);
}

void UIManager::LikeLevel() {
    Vote(1);
}

void UIManager::DislikeLevel() {
    Vote(-1);
}

void UIManager::Vote(int rating) {
    for (const auto& object : RatingPanelObjects)
        Show(object, false);
    // Set before the report, which reads LevelRating; a level left without a vote is reported as
    // 0.
    LevelRating = rating;
    ReportLevelRatingIfNeeded();
}

void UIManager::OnNextLevelClicked() {
    ReportLevelRatingIfNeeded();
    if (ProgressKeeper* progress = ProgressKeeper::Instance())
        progress->MoveToNextLevel();
}

void UIManager::ResetProgress() {
    // Comes before the reset because the report reads the player name and the level file from
    // ProgressKeeper.
    ReportLevelRatingIfNeeded();
    KeepDebugMode();
    if (ProgressKeeper* progress = ProgressKeeper::Instance())
        progress->ResetProgress();
}

void UIManager::OnDebugMoveToPrev() {
    KeepDebugMode();
    if (ProgressKeeper* progress = ProgressKeeper::Instance())
        progress->DebugMoveToPrevLevel();
}

void UIManager::OnDebugMoveToNext() {
    KeepDebugMode();
    if (ProgressKeeper* progress = ProgressKeeper::Instance())
        progress->DebugMoveToNextLevel();
}

void UIManager::SkipLevelThatFailedToLoad() {
    if (ProgressKeeper* progress = ProgressKeeper::Instance()) {
        // The level is recorded as complete before the move; no rating is sent on this path.
        progress->OnLevelComplete();
        progress->MoveToNextLevel();
    }
}

void UIManager::EnterPlayerName() {
    engine::InputField* field = PlayerName.Get();
    if (!field || field->GetText().empty())
        return;
    if (InputManager* input = InputManager::ActiveInstance())
        input->StopBlockingInput(kPlayerNameReason);
    if (ProgressKeeper* progress = ProgressKeeper::Instance()) {
        progress->SetPlayerName(field->GetText());
        progress->RestartSameLevel();
    }
}

void UIManager::ReportLevelRatingIfNeeded() {
    if (m_LevelAlreadyReported)
        return;
    // Set before the services are looked up, so the first call uses up the scene's one report even
    // when it finds one of them absent. A vote followed by the next-level button therefore sends
    // the vote alone.
    m_LevelAlreadyReported = true;
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    ProgressKeeper* progress = ProgressKeeper::Instance();
    if (!analytics || !progress)
        return;
    // Whole seconds, the fraction dropped.
    const int seconds = static_cast<int>(analytics->ElapsedTileForLevel());
    analytics->ReportLevelRated(progress->PlayerName(), progress->CurrentLevelFile(), LevelRating, seconds);
}

void UIManager::UpdateDebugObjects() {
    const Board* board = Board::ActiveInstance();
    const bool debug = board && board->DebugMode;
    for (const auto& object : DebugObjects)
        Show(object, debug);
}

void UIManager::UpdateLevelLoadFailedPanel() {
    const Board* board = Board::ActiveInstance();
    // The panel's own active state serves as the memory here: once it is shown, later frames
    // return early and input blocking is not started again.
    if (!board || !board->LevelLoadFailed() || !LevelLoadFailedPanel || LevelLoadFailedPanel->ActiveSelf())
        return;
    Show(LevelLoadFailedPanel, true);
    // Whatever the broken level left on the board stays where it is.
    if (InputManager* input = InputManager::ActiveInstance())
        input->StartBlockingInput(kLevelLoadFailedReason);
}
