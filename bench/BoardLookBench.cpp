// The cost of drawing a level at 1080 × 1920 against a bare frame (a clear and one full-screen
// textured quad) on the same context, in turn, of the bevel pass at level start for 9 fragments,
// and of encoding a level frame as a store screenshot.
#include "app/GameAssets.h"
#include "app/MainScene.h"
#include "core/FragmentController.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/LayerCache.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture2D.h"
#include "playground/PlaygroundController.h"
#include "presentation/RawCameraController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace engine;

const std::filesystem::path kAssets = FRAGMORA_SOURCE_DIR "/assets";

// One context per process; the other benchmarks of this binary may have made it already.
GraphicsContext& Context(int width, int height) {
    static GraphicsContext* context = [] {
        if (GraphicsContext* existing = GraphicsContext::Current())
            return existing;
        return GraphicsContext::Create(GraphicsMode::Headless, 540, 960).release();
    }();
    context->SetSize(width, height);
    Screen::SetSize(width, height);
    return *context;
}

// Waits for the GPU, so the frame's whole cost is measured.
void Sync(GraphicsContext& context) {
    benchmark::DoNotOptimize(context.Device().ReadPixels(0, 0, 1, 1));
}

// Builds the main scene on the given assets and level and runs its set-up frame.
PlaygroundController* StartLevel(const std::filesystem::path& assetsDir, int level) {
    Log::SetConsoleEnabled(false);
    AssetFiles::SetRoot(assetsDir);
    Preferences::Open(std::filesystem::temp_directory_path() / "fragmora-bench-data");
    Preferences::SetInt("LevelNum", level);
    GameAssets assets = GameAssets::Load(assetsDir);
    SceneManager::Register(MainScene::kBuildIndex, "Main", [assets](Scene&) { MainScene::Build(assets); });
    SceneManager::LoadSceneNow(MainScene::kBuildIndex);
    Application::Tick(1.0f / 60);
    return PlaygroundController::ActiveInstance();
}

void Finish(int hook) {
    World::Get().Reset();
    SceneManager::Reset();
    Application::RemoveHook(hook);
}

// The floor: a colour clear and one full-screen textured quad.
void BareFrame(GraphicsContext& context, const Texture2D& picture) {
    context.Device().SetRenderTarget(nullptr);
    context.Device().Clear(true, true, Color::Black());
    context.Device().DrawTexture01(picture, {0, 0}, {1, 1});
    Sync(context);
}

template <typename Work>
double Milliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A frame of level 1 with its background and UI, and the bare frame, in turn on the same context;
// the iteration time is the level frame's, the counters the medians and the median ratio. The bare
// frame draws over the screen, so the level frame after it is drawn whole; the one after that is
// the idle frame, drawn only where the background drifted. Then the whole frame once more with the
// board's kept layers drawn the plain way.
void BM_LevelFrameVsBareFrame1080(benchmark::State& state) {
    GraphicsContext& context = Context(1080, 1920);
    const int hook = SceneRenderer::AddRenderHook();
    StartLevel(kAssets, 1);
    Sync(context);
    Texture2D picture(1024, 1024);
    std::vector<double> levels, bares, ratios, idles, idleRatios, plainRatios;
    LayerCache* cache =
        PlaygroundController::ActiveInstance()->MainCamera->GetSceneObject().GetComponent<LayerCache>();
    int calls = 0, keptFrames = 0;
    for (auto _ : state) {
        const double bare = Milliseconds([&] { BareFrame(context, picture); });
        const int before = context.Device().DrawCallCount();
        const double level = Milliseconds([&] {
            Application::Tick(1.0f / 60);
            Sync(context);
        });
        calls = context.Device().DrawCallCount() - before;
        const double idle = Milliseconds([&] {
            Application::Tick(1.0f / 60);
            Sync(context);
        });
        keptFrames += cache->LastFrameKept() ? 1 : 0;
        // The same whole frame with the board's layers drawn the plain way, for comparison.
        const double plainBare = Milliseconds([&] { BareFrame(context, picture); });
        cache->SetEnabled(false);
        const double plain = Milliseconds([&] {
            Application::Tick(1.0f / 60);
            Sync(context);
        });
        cache->SetEnabled(true);
        plainRatios.push_back(plain / plainBare);
        state.SetIterationTime(level / 1000);
        levels.push_back(level);
        bares.push_back(bare);
        ratios.push_back(level / bare);
        idles.push_back(idle);
        idleRatios.push_back(idle / bare);
    }
    state.counters["level_ms"] = Median(levels);
    state.counters["bare_ms"] = Median(bares);
    state.counters["ratio"] = Median(ratios);
    if (!ratios.empty()) {
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
    state.counters["draw_calls"] = calls;
    state.counters["idle_ms"] = Median(idles);
    state.counters["idle_ratio"] = Median(idleRatios);
    state.counters["plain_layers_ratio"] = Median(plainRatios);
    // The share of level frames that drew the board's layers from their kept image.
    state.counters["kept_layers"] = levels.empty() ? 0 : keptFrames / static_cast<double>(levels.size());
    Finish(hook);
}
BENCHMARK(BM_LevelFrameVsBareFrame1080)->UseManualTime()->Unit(benchmark::kMillisecond);

// A copy of the shipped assets whose level 1 is cut into 9 fragments: five columns, four of them
// split in two.
std::filesystem::path NineFragmentAssets() {
    static std::filesystem::path dir = [] {
        auto target = std::filesystem::temp_directory_path() / "fragmora-bench-nine";
        std::filesystem::remove_all(target);
        std::filesystem::copy(kAssets, target, std::filesystem::copy_options::recursive);
        std::ofstream(target / "levels/level_01.txt")
            << "9\n0|1|2|3|4\n100|101\n102|103|104\n200|201\n"
               "202|203|204\n300|301\n302|303|304\n400|401\n402|403|404\n"
               "-3|-8\n-1|-10\n-1|-6\n1|-10\n1|-6\n3|-10\n3|-6\n5|-10\n5|-6\n";
        return target;
    }();
    return dir;
}

void BM_BevelPass9Fragments(benchmark::State& state) {
    GraphicsContext& context = Context(540, 960);
    const int hook = SceneRenderer::AddRenderHook();
    PlaygroundController* playground = StartLevel(NineFragmentAssets(), 1);
    for (auto _ : state) {
        playground->BevelCamera->RenderAllFragments();
        Sync(context);
    }
    state.counters["fragments"] = playground->FragmentsCount();
    Finish(hook);
}
BENCHMARK(BM_BevelPass9Fragments)->Unit(benchmark::kMillisecond);

// The store screenshot tool's encoding of one 1242 x 2688 frame of level 1, as the game draws it.
void BM_EncodeLevelScreenshot1242x2688(benchmark::State& state) {
    GraphicsContext& context = Context(1242, 2688);
    const int hook = SceneRenderer::AddRenderHook();
    StartLevel(kAssets, 1);
    Application::Tick(1.0f / 60);
    context.Device().SetRenderTarget(nullptr);
    const std::shared_ptr<Texture2D> frame = context.Device().ReadPixels(0, 0, 1242, 2688);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = PngWriter::Encode(*frame, true).size();
    state.counters["png_bytes"] = static_cast<double>(bytes);
    Finish(hook);
}
BENCHMARK(BM_EncodeLevelScreenshot1242x2688)->Unit(benchmark::kMillisecond);

} // namespace
