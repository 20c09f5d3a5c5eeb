// The preference file is read back from disk on every start, whatever a crash or a hand edit left
// there. What it loads then drives the progress keeper, which must serve a level of its catalogue
// and move between levels whatever number it was given.
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "levels/LevelListSettings.h"
#include "levels/ProgressKeeper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

std::shared_ptr<const LevelListSettings> Catalogue() {
    auto catalogue = std::make_shared<LevelListSettings>();
    catalogue->DataPathPrefix = "levels/";
    for (const char* name : {"a", "b", "c"})
        catalogue->Levels.push_back({std::string(name) + ".jpg", std::string(name) + ".txt"});
    return catalogue;
}

void CheckKeeper(ProgressKeeper& keeper) {
    auto inRange = [&] { return keeper.CurrentLevel() >= 1; };
    if (!inRange() || keeper.CurrentLevelFile().empty())
        std::abort();
    keeper.OnLevelComplete();
    int stored = engine::Preferences::GetInt("LevelNum", 1);
    if (stored < 1 || stored > keeper.AllLevelsCount())
        std::abort();
    keeper.DebugMoveToNextLevel();
    if (!inRange() || keeper.CurrentLevel() > keeper.AllLevelsCount() || keeper.CurrentLevelFile().empty())
        std::abort();
    keeper.DebugMoveToPrevLevel();
    if (!inRange() || keeper.CurrentLevel() > keeper.AllLevelsCount())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleEnabled(false);
    engine::Preferences::Load(std::string_view(reinterpret_cast<const char*>(data), size));
    static const auto catalogue = Catalogue();
    auto* keeper = engine::SceneObject::Create("Progress")->AddComponent<ProgressKeeper>(catalogue);
    CheckKeeper(*keeper);
    engine::World::Get().Reset();
    engine::RoutineScheduler::Reset();
    engine::SceneManager::Reset();
    return 0;
}
