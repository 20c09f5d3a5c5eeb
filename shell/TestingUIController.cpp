#include "shell/TestingUIController.h"

#include "core/Board.h"
#include "engine/SceneObject.h"
#include "levels/ProgressKeeper.h"

namespace {

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.Get(); target && target->ActiveSelf() != shown)
        target->SetActive(shown);
}

} // namespace

void TestingUIController::Refresh() {
    const ProgressKeeper* progress = ProgressKeeper::Instance();
    const Board* board = Board::ActiveInstance();
    // Until the reload the keeper still reports the level just completed.
    // A replay of the last level from the gallery ends as any level does; a puzzle of the player's
    // own photo is never the campaign's last level.
    const bool final = progress && board && !progress->IsPlayingOwnPuzzle() &&
                       progress->CurrentLevel() == progress->AllLevelsCount() && board->LevelIsComplete() &&
                       !progress->IsReplaying();
    Show(NormalUI, !final);
    Show(FinalUI, final);
}
