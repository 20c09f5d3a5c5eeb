// Cuts the 5 x 5 board for each difficulty over many seeds, runs every attempt of the packing
// search on each cut, and tells per difficulty how many cuts pack, at which attempt, how long an
// attempt takes, and which rule refuses the heaps that do not pack.
//   packing_survey [SEEDS] [THREADS] [ATTEMPTS]   (defaults 20, 3, 40; all at the largest field size)
#include "app/GameAssets.h"
#include "app/MainScene.h"
#include "authoring/BoardCombiner.h"
#include "authoring/CompactLayout.h"
#include "authoring/PackingEngine.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "levels/PuzzleDifficulty.h"
#include "playground/PlaygroundController.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::filesystem::path kAssets = FRAGMORA_SOURCE_DIR "/assets";

// The rule that refused a heap, without the fragment's number and the distances.
std::string Rule(const std::string& problem) {
    // The first phrase in this list that occurs in the text wins, so a text with two of them
    // counts under the earlier one. A text with "overlaps" and "9:21" becomes "overlaps (9:21)";
    // without "9:21" the suffix is always (9:16).
    for (const char* rule : {"past the side", "below the bottom", "into the board", "overlaps"})
        if (problem.find(rule) != std::string::npos)
            return rule + std::string(problem.find("9:21") != std::string::npos ? " (9:21)" : " (9:16)");
    // An unknown problem keeps its full text and so shows up as a line of its own in the tally.
    return problem.empty() ? "fits" : problem;
}

} // namespace

// Builds the main scene once to get the packing engine and the playground, then reuses both for
// every difficulty and seed. Each cut goes through the packing attempts first; only when none is
// accepted does it go to the grid layout.
int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 20;
    const int threads = argc > 2 ? std::atoi(argv[2]) : 3;
    const int attempts = argc > 3 ? std::atoi(argv[3]) : 40;
    engine::Log::SetConsoleEnabled(false);
    engine::AssetFiles::SetRoot(kAssets);
    engine::Preferences::Open(std::filesystem::temp_directory_path() / "fragmora-survey-data");
    GameAssets assets = GameAssets::Load(kAssets);
    assets.MainScene.CreationMode = true;
    // The builder captures a copy of assets, so CreationMode has to be set before this line to
    // have an effect.
    engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                   [assets](engine::Scene&) { MainScene::Build(assets); });
    engine::SceneManager::LoadSceneNow(MainScene::kBuildIndex);
    engine::Application::Tick(0.016f);
    PackingEngine& packing = PackingEngine::RequiredActiveInstance();
    PlaygroundController& playground = PlaygroundController::RequiredActiveInstance();
    for (int step = 0; step < PuzzleDifficulty::kCount; ++step) {
        const PuzzleDifficulty& d = PuzzleDifficulty::Steps()[static_cast<size_t>(step)];
        int packed = 0, attemptsToPack = 0;
        double attemptSeconds = 0;
        int attemptsRun = 0;
        std::map<std::string, int> rules;
        std::vector<int> firstAccepted;
        double areaSum = 0, fragmentsSum = 0, gridSeconds = 0;
        int gridded = 0, unplaced = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            // Reseeding for each cut makes a seed's result independent of how many random numbers
            // the earlier cuts used.
            engine::Random::Seed(static_cast<unsigned>(seed));
            auto cut = BoardCombiner(5, 5).CombineTiles(d.MaxTiles, d.SmallestPercent, d.MaxSize);
            auto fragments = playground.RegenerateAllFragmentsFromDescription(*cut);
            std::shared_ptr<PackingSetup> setup = packing.MakeSetup(fragments);
            // The environment overrides change only this cut's setup and so are applied again for
            // each seed. SPAWN_DY is added to every piece's start height.
            if (const char* dy = std::getenv("SPAWN_DY"))
                for (auto& piece : setup->Pieces)
                    piece.Start.y += std::strtof(dy, nullptr);
            if (const char* f = std::getenv("FRICTION")) {
                setup->CopyMaterial.Friction = std::strtof(f, nullptr);
                for (auto& wall : setup->Walls)
                    wall.Material.Friction = std::strtof(f, nullptr);
            }
            // GRAVITY is given as a positive number: 9.81 sets the y component to -9.81.
            if (const char* g = std::getenv("GRAVITY"))
                setup->Gravity.y = -std::strtof(g, nullptr);
            engine::Application::Tick(0.016f);
            setup->AttemptsPerField = attempts;
            setup->Fields = attempts > 0 ? 1 : 0;
            setup->FirstFieldSize = PackingEngine::kMaxFieldSize - 1;
            // All orders are drawn before the threads start. Attempt i uses orders[i], whichever
            // thread happens to run it.
            const auto orders = PackingEngine::DrawOrders(setup->Pieces.size(), setup->TotalAttempts());
            const int total = setup->TotalAttempts();
            // Sized in advance, so the threads can write without a lock: each writes only the
            // elements whose index it took from next, and the vector never reallocates.
            std::vector<PackingAttempt::Outcome> outcomes(static_cast<size_t>(total));
            std::atomic<int> next{0};
            const auto start = std::chrono::steady_clock::now();
            // With FIRST set, attempts run a batch at a time until one is accepted.
            const bool firstOnly = std::getenv("FIRST") != nullptr;
            int ran = 0;
            while (ran < total) {
                // With FIRST set, 3 threads and 40 attempts, the batches end at 3, 6 and so on up
                // to 39, then 40. Without FIRST, one batch covers everything.
                const int batch = firstOnly ? std::min(total, ran + threads) : total;
                std::vector<std::thread> pool;
                for (int t = 0; t < threads; ++t)
                    pool.emplace_back([&] {
                        // The atomic increment hands out each index once. Every thread leaves
                        // after drawing one index that is not below batch.
                        for (int i; (i = next++) < batch;)
                            outcomes[static_cast<size_t>(i)] =
                                PackingAttempt::Run(*setup, orders[static_cast<size_t>(i)]);
                    });
                for (auto& t : pool)
                    t.join();
                // Those last draws push next too far: after a first batch of 3 on 3 threads it
                // stands at 6. Without setting it back, the next batch would skip attempts 3 to 5.
                next = batch;
                bool found = false;
                // Uses the same two conditions as the acceptance below, so the search stops only
                // after a batch that holds an accepted attempt.
                for (int i = ran; i < batch; ++i)
                    found = found || (outcomes[static_cast<size_t>(i)].Fits &&
                                      outcomes[static_cast<size_t>(i)].Area < setup->FieldSizeOf(i));
                ran = batch;
                if (found)
                    break;
            }
            // Wall time multiplied by the thread count, including threads idling at a batch's end.
            // If 40 attempts take 2 s on 3 threads, that is 6 s, or 150 ms per attempt.
            attemptSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * threads;
            attemptsRun += ran;
            fragmentsSum += static_cast<double>(setup->Pieces.size());
            int accepted = -1;
            for (int i = 0; i < ran; ++i) {
                const auto& o = outcomes[static_cast<size_t>(i)];
                areaSum += o.Area;
                // Order[k] is the index of the piece that Positions[k] belongs to. The layout is
                // rebuilt in that pairing so that Problem can name the broken rule.
                std::vector<StartLayoutFit::Fragment> stored;
                for (size_t k = 0; k < o.Order.size(); ++k)
                    stored.push_back({setup->Pieces[static_cast<size_t>(o.Order[k])].Cells, o.Positions[k]});
                std::string rule = Rule(setup->Fit.Problem(stored));
                // A heap can break no rule and still be refused for its area, which must be
                // strictly below the field size; such heaps are tallied as "area".
                const bool small = o.Area < setup->FieldSizeOf(i);
                if (rule == "fits" && !small)
                    rule = "area";
                // Counts attempts, not cuts, so one cut can add to several rules.
                rules[rule]++;
                // Keeps the lowest accepted index, not the attempt that finished first, so thread
                // timing does not change the result.
                if (accepted < 0 && small && o.Fits)
                    accepted = i;
            }
            if (accepted >= 0) {
                ++packed;
                attemptsToPack += accepted + 1;
            } else {
                std::vector<std::vector<int>> cells;
                for (const auto& piece : setup->Pieces)
                    cells.push_back(piece.Cells);
                const auto began = std::chrono::steady_clock::now();
                const bool laid = CompactLayout::Arrange(setup->Fit, cells).has_value();
                // The slowest grid search of this difficulty, whether or not it found a layout.
                gridSeconds =
                    std::max(gridSeconds,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
                (laid ? gridded : unplaced)++;
                // With SHOW set, prints the cell lists of each cut that neither method could
                // place.
                if (!laid && std::getenv("SHOW")) {
                    std::printf("  seed %d not placed:", seed);
                    for (const auto& c : cells) {
                        std::printf(" [");
                        for (int h : c)
                            std::printf(" %d", h);
                        std::printf(" ]");
                    }
                    std::printf("\n");
                }
            }
            // Stored counting from 1, so a 0 in the printed list marks a cut for which no attempt
            // was accepted.
            firstAccepted.push_back(accepted + 1);
        }
        // The mean attempt to pack covers only the cuts that packed, and is printed as 0.0 when
        // there are none; attempt time and area are averaged over all attempts run.
        std::printf("%s: %d of %d cuts pack, mean %.1f fragments, mean attempt to pack %.1f, %.0f ms per "
                    "attempt, mean area %.1f\n",
                    d.Name, packed, seeds, fragmentsSum / seeds,
                    packed ? double(attemptsToPack) / packed : 0.0, 1000 * attemptSeconds / attemptsRun,
                    areaSum / attemptsRun);
        std::printf("  the others: %d laid out on a grid (slowest %.1f ms), %d not placed\n", gridded,
                    1000 * gridSeconds, unplaced);
        std::printf("  accepted at:");
        for (int a : firstAccepted)
            std::printf(" %d", a);
        std::printf("\n ");
        for (const auto& [rule, count] : rules)
            std::printf(" %s: %d;", rule.c_str(), count);
        std::printf("\n");
        // Makes each difficulty's result appear as soon as it is done, even when the output goes
        // to a pipe or a file.
        std::fflush(stdout);
    }
}
