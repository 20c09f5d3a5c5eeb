#include "shell/TestingUIController.h"

#include "engine/SceneObject.h"
#include "levels/ProgressKeeper.h"
#include "playground/PlaygroundController.h"

namespace {

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.Get(); target && target->ActiveSelf() != shown)
        target->SetActive(shown);
}

} // namespace

void TestingUIController::Refresh() {
    const ProgressKeeper* progress = ProgressKeeper::Instance();
    const PlaygroundController* playground = PlaygroundController::ActiveInstance();
    // Until the reload the keeper still reports the level just completed.
    const bool final = progress && playground && progress->CurrentLevel() == progress->AllLevelsCount() &&
                       playground->LevelIsComplete();
    Show(NormalUI, !final);
    Show(FinalUI, final);
}
