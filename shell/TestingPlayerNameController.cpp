/*
 * Settles the player's name as the scene wakes, so that the name panel opens, with input blocked,
 * only in level testing without a stored name. Without a progress keeper the panel is left as it
 * is.
 */
#include "shell/TestingPlayerNameController.h"

#include "core/Board.h"
#include "engine/SceneObject.h"
#include "levels/ProgressKeeper.h"
#include "playground/InputManager.h"

void TestingPlayerNameController::Awake() {
    ProgressKeeper* progress = ProgressKeeper::Instance();
    if (!progress)
        return;
    const Board* board = Board::ActiveInstance();
    // No active board counts as not testing.
    const bool testing = board && board->LevelTestingMode;
    if (!testing && progress->PlayerName().empty())
        progress->SetPlayerName("Unknown");
    engine::SceneObject* panel = RootToControl.Get();
    // Read again because the name may just have been set above.
    if (!progress->PlayerName().empty()) {
        if (panel)
            panel->SetActive(false);
        return;
    }
    if (panel)
        panel->SetActive(true);
    if (InputManager* input = InputManager::ActiveInstance())
        input->StartBlockingInput("PlayerNameInput");
}
