// The packing search against bare Box2D: one search of 40 attempts for 9 fragments (72 000 steps of
// 0.02 s) through the packing's own simulation, and the same steps, forces and bodies in a plain
// b2World; and the search's worst case in order against its attempts side by side.
#include "app/GameAssets.h"
#include "app/MainScene.h"
#include "authoring/BoardCombiner.h"
#include "authoring/PackingEngine.h"
#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "playground/PlaygroundController.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kAssets = FRAGMORA_SOURCE_DIR "/assets";
constexpr int kAttempts = 40;

// Runs single attempts of the search.
class OpenPackingEngine : public PackingEngine {
public:
    using PackingEngine::RepackFragments;
};

struct PackingScene {
    GameAssets Assets;
    std::vector<FragmentController*> Fragments;
    OpenPackingEngine* Packing = nullptr;
};

// The main scene in creation mode with 9 generated fragments.
PackingScene& Scene() {
    static PackingScene scene = [] {
        PackingScene s;
        engine::Log::SetConsoleEnabled(false);
        engine::AssetFiles::SetRoot(kAssets);
        engine::Preferences::Open(std::filesystem::temp_directory_path() / "fragmora-bench-data");
        s.Assets = GameAssets::Load(kAssets);
        s.Assets.MainScene.CreationMode = true;
        GameAssets assets = s.Assets;
        engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                       [assets](engine::Scene&) { MainScene::Build(assets); });
        engine::SceneManager::LoadSceneNow(MainScene::kBuildIndex);
        engine::Application::Tick(0.016f);
        engine::Random::Seed(114);
        auto description = BoardCombiner(5, 5).CombineTiles(9, 40, 5);
        s.Fragments = PlaygroundController::RequiredActiveInstance().RegenerateAllFragmentsFromDescription(
            *description);
        PackingEngine& real = PackingEngine::RequiredActiveInstance();
        s.Packing = engine::SceneObject::Create("BenchPacking")->AddComponent<OpenPackingEngine>();
        s.Packing->PackingFragmentsRoot = real.PackingFragmentsRoot;
        s.Packing->PackingSpawnPosition = real.PackingSpawnPosition;
        s.Packing->PackingPhysicsMaterial = real.PackingPhysicsMaterial;
        engine::Application::Tick(0.016f);
        return s;
    }();
    return scene;
}

void BM_PackingSearch40Attempts(benchmark::State& state) {
    PackingScene& scene = Scene();
    engine::Random::Seed(7);
    for (auto _ : state) {
        for (int attempt = 0; attempt < kAttempts; ++attempt)
            benchmark::DoNotOptimize(scene.Packing->RepackFragments(scene.Fragments));
        // The destroyed copies go at the end of the search's frame.
        engine::Application::Tick(0.016f);
    }
    state.counters["steps"] =
        4.0 * PackingEngine::kStepsPerPush * static_cast<double>(scene.Fragments.size()) * kAttempts;
}
BENCHMARK(BM_PackingSearch40Attempts)->Unit(benchmark::kMillisecond);

b2Body* StaticBox(b2World& world, float cx, float cy, float hx, float hy) {
    b2BodyDef def;
    def.position = {cx, cy};
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(hx, hy);
    body->CreateFixture(&box, 0);
    return body;
}

// The same search in a plain Box2D world: the packing area's floor and walls, each fragment a body
// of 0.7 x 0.7 boxes, dropped at the spawn point in a fresh order, pushed in the same four passes.
void BM_BareBox2DSameSteps(benchmark::State& state) {
    PackingScene& scene = Scene();
    const MainSceneSettings& s = scene.Assets.MainScene;
    const float cell = scene.Assets.Presentation->OutsideBoardScale;
    std::vector<std::vector<b2Vec2>> shapes;
    for (FragmentController* fragment : scene.Fragments) {
        std::vector<b2Vec2> tiles;
        PuzzleTile* first = fragment->AnyPuzzle();
        for (PuzzleTile* tile : fragment->GetAllTiles())
            tiles.push_back({cell * static_cast<float>(tile->FinalBoardX - first->FinalBoardX),
                             cell * static_cast<float>(tile->FinalBoardY - first->FinalBoardY)});
        shapes.push_back(tiles);
    }
    b2World world({s.PackingGravity.x, s.PackingGravity.y});
    const float half = s.PackingInnerWidth / 2, middle = s.PackingFloorTop + s.PackingWallHeight / 2;
    StaticBox(world, 0, s.PackingFloorTop - 0.5f, half + 1, 0.5f);
    StaticBox(world, -half - 0.5f, middle, 0.5f, s.PackingWallHeight / 2);
    StaticBox(world, half + 0.5f, middle, 0.5f, s.PackingWallHeight / 2);
    engine::Random::Seed(7);
    std::vector<size_t> order(shapes.size());
    for (auto _ : state) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            BoardCombiner::RandomizeListInPlace(order);
            std::vector<b2Body*> bodies;
            std::vector<float> forces(order.size(), 0);
            auto push = [&](size_t k) {
                for (int step = 0; step < PackingEngine::kStepsPerPush; ++step) {
                    for (size_t j = 0; j < bodies.size(); ++j)
                        bodies[j]->ApplyForceToCenter({forces[j] * (j == k ? 2.0f : 1.0f), 0}, true);
                    world.Step(PackingEngine::kStepLength, 8, 3);
                }
            };
            for (size_t k = 0; k < order.size(); ++k) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.position = {s.PackingSpawnPosition.x, s.PackingSpawnPosition.y};
                def.fixedRotation = true;
                def.bullet = true;
                b2Body* body = world.CreateBody(&def);
                for (b2Vec2 offset : shapes[order[k]]) {
                    b2PolygonShape box;
                    box.SetAsBox(cell / 2, cell / 2, offset, 0);
                    b2FixtureDef fixture;
                    fixture.shape = &box;
                    fixture.density = 1;
                    fixture.friction = s.PackingFriction;
                    body->CreateFixture(&fixture);
                }
                bodies.push_back(body);
                forces[k] = PackingEngine::PushForce(0, k);
                push(k);
            }
            for (int pass = 1; pass < PackingEngine::kPasses; ++pass)
                for (size_t k = 0; k < bodies.size(); ++k) {
                    forces[k] = PackingEngine::PushForce(pass, k);
                    push(k);
                }
            for (b2Body* body : bodies)
                world.DestroyBody(body);
        }
    }
}
BENCHMARK(BM_BareBox2DSameSteps)->Unit(benchmark::kMillisecond);

// The packing search's worst case: every one of its 40 attempts runs (no heap is compact enough),
// once one after another on one thread and once four side by side, in turn in the same run. Both
// find the same heap; the picture on the board takes no part in the packing.
void BM_PackingWorstCaseInOrderVsFourThreads(benchmark::State& state) {
    PackingScene& scene = Scene();
    PackingEngine& real = PackingEngine::RequiredActiveInstance();
    std::shared_ptr<PackingSetup> setup = real.MakeSetup(scene.Fragments);
    setup->FirstFieldSize = 0;
    engine::Application::Tick(0.016f);
    engine::Random::Seed(36);
    const auto orders = PackingEngine::DrawOrders(setup->Pieces.size(), setup->TotalAttempts());
    auto seconds = [&](int threads) {
        PackingSearch search(setup, orders);
        const auto start = std::chrono::steady_clock::now();
        search.Run(threads);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> inOrder, sideBySide;
    for (auto _ : state) {
        inOrder.push_back(seconds(1));
        sideBySide.push_back(seconds(4));
    }
    auto set = [&](const char* name, std::vector<double> times) {
        std::sort(times.begin(), times.end());
        state.counters[std::string(name) + "_min_s"] = times.front();
        state.counters[std::string(name) + "_median_s"] = times[times.size() / 2];
        state.counters[std::string(name) + "_max_s"] = times.back();
        return times[times.size() / 2];
    };
    const double a = set("inorder", inOrder), b = set("threads4", sideBySide);
    state.counters["speedup"] = a / b;
    state.counters["attempts"] = setup->TotalAttempts();
}
BENCHMARK(BM_PackingWorstCaseInOrderVsFourThreads)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
