/*
 * Decides whether fragments lie at home by comparing each tile's current cell hash with its final
 * one, and passes a win on to the other subsystems. The checks change nothing, and Announce does
 * not repeat them, so its caller must know that the level is won.
 */
#include "playground/LevelCompletion.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/ListenerSlot.h"
#include "levels/ProgressKeeper.h"
#include "playground/LevelCompletionListener.h"
#include "playground/PlaygroundSounds.h"
#include "presentation/BottomController.h"
#include "services/AnalyticsManager.h"

#include <algorithm>

// A fragment without tiles counts as home.
bool LevelCompletion::TilesAreHome(const FragmentController& fragment) {
    for (const PuzzleTile* tile : fragment.GetAllTiles())
        if (tile->CurrentBoardHash() != tile->FinalBoardHash())
            return false;
    return true;
}

// An empty list also gives true.
bool LevelCompletion::AllTilesAreHome(const std::vector<FragmentController*>& fragments) {
    return std::all_of(fragments.begin(), fragments.end(),
                       [](const FragmentController* fragment) { return TilesAreHome(*fragment); });
}

void LevelCompletion::Announce() {
    ProgressKeeper* progress = ProgressKeeper::Instance();
    if (progress) {
        progress->RecordCurrentLevelSolved();
        progress->OnLevelComplete();
    }
    // Each receiver is optional; a missing one is skipped and the rest still hear of the win.
    if (LevelCompletionListener* listener = engine::ListenerSlot<LevelCompletionListener>::Get())
        listener->OnLevelCompleted();
    if (BottomController* bottom = BottomController::ActiveInstance())
        bottom->SetCornerQuadsVisible(true);
    // Needs the progress too, since the level's number and file come from it.
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(); analytics && progress)
        analytics->OnGameplayEnded(true, progress->CurrentLevel(), progress->CurrentLevelFile());
    PlaygroundSounds::GameWon();
}
