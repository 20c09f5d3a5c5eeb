// The program's start and the cost of the game's UI:
// - from process start to the main scene's first frame, headless: the real program runs through
//   the loader and the late loader into the main scene and stops after that scene's first frame
//   (the fade that follows is not counted); the process's exit is counted too, so this is an upper
//   bound;
// - the settings assets and UI images read at start-up;
// - one frame of the main scene over a level: alone, with the background (its image and drifting
//   shapes), and with the background and the UI (labels, buttons and the hidden panels).
#include "app/GameAssets.h"
#include "app/MainScene.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture2D.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
// Frames 0 … 6 load the late loader and the main scene, which activates at the end of frame 6.
constexpr int kFramesToMainSceneFirstFrame = 8;

const fs::path kAssets = FRAGMORA_SOURCE_DIR "/assets";

// The program beside the benchmarks' folder in the build tree.
std::string ProgramPath() {
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "fragmora").string();
}

double RunProgramSeconds(const fs::path& dataDir) {
    const std::string program = ProgramPath();
    const std::string frames = std::to_string(kFramesToMainSceneFirstFrame);
    const std::string data = dataDir.string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "w", stderr);
        execl(program.c_str(), program.c_str(), "--headless", "--frames", frames.c_str(), "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_ProcessStartToMainSceneFirstFrame(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / "fragmora-bench-startup";
    for (auto _ : state) {
        fs::remove_all(data);
        const double seconds = RunProgramSeconds(data);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProcessStartToMainSceneFirstFrame)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_LoadGameAssets(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::AssetFiles::SetRoot(kAssets);
    for (auto _ : state)
        benchmark::DoNotOptimize(GameAssets::Load(kAssets));
}
BENCHMARK(BM_LoadGameAssets)->Unit(benchmark::kMillisecond);

engine::GraphicsContext& Context() {
    static engine::GraphicsContext* context = [] {
        if (engine::GraphicsContext* existing = engine::GraphicsContext::Current())
            return existing;
        return engine::GraphicsContext::Create(engine::GraphicsMode::Headless, kWidth, kHeight).release();
    }();
    return *context;
}

void Frame(engine::GraphicsContext& context) {
    engine::Application::Tick(1.0f / 60);
    // Waits for the GPU, so the frame's whole cost is measured.
    benchmark::DoNotOptimize(context.Device().ReadPixels(0, 0, 1, 1));
}

void BM_MainSceneFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::GraphicsContext& context = Context();
    engine::Screen::SetSize(kWidth, kHeight);
    engine::AssetFiles::SetRoot(kAssets);
    engine::Preferences::Open(fs::temp_directory_path() / "fragmora-bench-ui-data");
    engine::Preferences::SetInt("LevelNum", 1);
    const GameAssets assets = GameAssets::Load(kAssets);
    const int hook = engine::SceneRenderer::AddRenderHook();
    engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                   [&assets](engine::Scene&) { MainScene::Build(assets); });
    engine::SceneManager::LoadSceneNow(MainScene::kBuildIndex);
    if (!state.range(0))
        for (engine::SceneObject* root :
             engine::World::Get().RootObjects(*engine::SceneManager::ActiveScene()))
            if (root->Name() == "GameUI" || root->Name() == "Background")
                root->SetActive(false);
    // The level's setup and its bevel pass are done in the first frames.
    for (int i = 0; i < 5; ++i)
        Frame(context);
    for (auto _ : state)
        Frame(context);
    engine::World::Get().Reset();
    engine::SceneManager::Reset();
    engine::SceneManager::ClearRegistrations();
    engine::Application::RemoveHook(hook);
}
BENCHMARK(BM_MainSceneFrame)->ArgName("canvases")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
