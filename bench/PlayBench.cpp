// One frame of play while a fragment is dragged over the board: input, playground, board shading.
#include "app/GameAssets.h"
#include "app/MainScene.h"
#include "core/PuzzleTile.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "playground/PlaygroundController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The shipped assets, with a first level of five fragments of its own.
fs::path PlayAssets() {
    const fs::path shipped = FRAGMORA_SOURCE_DIR "/assets";
    const fs::path dir = fs::temp_directory_path() / "fragmora-bench-play";
    fs::create_directories(dir);
    // The whole tree is copied so that level_01.txt can be replaced without touching the shipped
    // one. The copy must come first, or it would overwrite the new level.
    fs::copy(shipped, dir, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    // The fragment count comes first, then one line of tiles per fragment, then one number pair
    // per fragment. The tile numbers are 100 * i + j with i and j from 0 to 4, and each of the 25
    // occurs exactly once.
    std::ofstream(dir / "levels/level_01.txt") << "5\n0|1|2|100|101\n3|4|103|104|204\n102|200|201|202|203\n"
                                                  "300|301|302|400|401\n303|304|402|403|404\n"
                                                  "-5|-9\n-2|-9\n0|-9\n2|-9\n5|-9\n";
    return dir;
}

// Needs a loaded scene, since it projects through the active playground's camera.
engine::Vector2 ToScreen(engine::Vector3 world) {
    return PlaygroundController::RequiredActiveInstance().MainCamera->WorldToScreenPoint(world).XY();
}

void BM_DragFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const fs::path assetsDir = PlayAssets();
    engine::AssetFiles::SetRoot(assetsDir);
    engine::Preferences::Open(fs::temp_directory_path() / "fragmora-bench-play-data");
    engine::Preferences::SetInt("LevelNum", 1);
    GameAssets assets = GameAssets::Load(assetsDir);
    engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                   [assets](engine::Scene&) { MainScene::Build(assets); });
    engine::SceneManager::LoadSceneNow(MainScene::kBuildIndex);
    engine::Input::Reset();
    engine::Application::Tick(0.016f);
    PlaygroundController& playground = PlaygroundController::RequiredActiveInstance();
    engine::Vector3 press = playground.TileAt(0)->GetTransform().Position();
    engine::Input::Post(engine::InputEvent::Down(1, ToScreen(press)));
    // The press is handled before the loop, so the timed frames contain only dragging. Down, Move
    // and Up share the id 1 to form one gesture.
    engine::Application::Tick(0.016f);
    // Back and forth over the board, a new cell every frame.
    int step = 0;
    for (auto _ : state) {
        // Step 7 gives x = 0, y = -1; after step 24 at (2, 2), the path starts again at (-2, -2).
        float x = static_cast<float>(step % 5) - 2, y = static_cast<float>(step / 5 % 5) - 2;
        engine::Input::Post(engine::InputEvent::Move(1, ToScreen({x, y, 0})));
        engine::Application::Tick(0.016f);
        ++step;
    }
    engine::Input::Post(engine::InputEvent::Up(1, ToScreen({0, 0, 0})));
    engine::Application::Tick(0.016f);
    // World and input are process-wide, so both are cleared for whatever runs next.
    engine::World::Get().Reset();
    engine::Input::Reset();
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

} // namespace
