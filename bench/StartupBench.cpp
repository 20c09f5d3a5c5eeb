// The program's start and the cost of the game's UI:
// - from process start to the main scene's first frame, headless, against a program that only sets
//   up EGL, clears and finishes: straight into the main scene, and through the loader and the late
//   loader (the fade that follows is not counted); the process's exit is counted too, so these are
//   upper bounds;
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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
// Frames 0 … 6 load the late loader and the main scene, which activates at the end of frame 6.
constexpr int kFramesToMainSceneFirstFrame = 8;

const fs::path kAssets = FRAGMORA_SOURCE_DIR "/assets";

// A program of the build tree, named from its top.
std::string ProgramPath(const char* name) {
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / name).string();
}

// Runs a program with its output thrown away; its wall time from fork to exit, or -1 on failure.
double RunSeconds(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The game's start against the EGL-only floor (bench/probes/EglFloor.cpp), run in turn so that both
// see the same load; the counters are the medians and the median of the pairwise ratios.
void StartupAgainstFloor(benchmark::State& state, std::vector<std::string> gameArguments) {
    const fs::path data = fs::temp_directory_path() / "fragmora-bench-startup";
    std::vector<std::string> game{ProgramPath("fragmora"), "--headless", "--data-dir", data.string()};
    game.insert(game.end(), gameArguments.begin(), gameArguments.end());
    const std::vector<std::string> floor{ProgramPath("bench/egl_floor")};
    std::vector<double> games, floors, ratios;
    for (auto _ : state) {
        fs::remove_all(data);
        const double floorSeconds = RunSeconds(floor);
        const double gameSeconds = RunSeconds(game);
        if (gameSeconds < 0 || floorSeconds < 0) {
            state.SkipWithError(gameSeconds < 0 ? "the program failed" : "the EGL floor failed");
            break;
        }
        state.SetIterationTime(gameSeconds);
        games.push_back(gameSeconds * 1000);
        floors.push_back(floorSeconds * 1000);
        ratios.push_back(gameSeconds / floorSeconds);
    }
    state.counters["game_ms"] = Median(games);
    state.counters["egl_floor_ms"] = Median(floors);
    state.counters["ratio"] = Median(ratios);
    if (!ratios.empty()) {
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
}

// Headless start straight into the main scene, to its first frame.
void BM_StartMainSceneFirstFrameVsEglFloor(benchmark::State& state) {
    StartupAgainstFloor(state, {"--scene", "2", "--frames", "1"});
}
BENCHMARK(BM_StartMainSceneFirstFrameVsEglFloor)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// Headless start through the loader and the late loader, to the main scene's first frame.
void BM_StartThroughLoaderVsEglFloor(benchmark::State& state) {
    StartupAgainstFloor(state, {"--frames", std::to_string(kFramesToMainSceneFirstFrame)});
}
BENCHMARK(BM_StartThroughLoaderVsEglFloor)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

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
