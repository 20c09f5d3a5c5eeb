// Picture decode through the level picture cache, and building a 5 × 5 level from its data file.
#include "app/GameAssets.h"
#include "app/MainScene.h"
#include "engine/Application.h"
#include "engine/AssetFiles.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/render/JpegCodec.h"
#include "engine/render/Texture2D.h"
#include "levels/TextureFromDisk.h"
#include "playground/LevelSerializationSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

// Measures two parts of loading a level: decoding its picture and building its board. The decode
// benchmarks draw on PictureFolder, which prepares its files once, and share DecodeThroughCache,
// so they differ only in the pair of names they pass. The asset root is process-wide state, so
// every benchmark sets it before its timed loop instead of relying on what an earlier one left.
const std::filesystem::path kAssets = FRAGMORA_SOURCE_DIR "/assets";

// The shipped 4:2:0 picture, and the same picture re-encoded 4:4:4 in a temporary assets folder.
std::filesystem::path PictureFolder() {
    // The static initialiser runs on the first call only; later calls return the same path without
    // rewriting the files.
    static std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() / "fragmora-bench-assets";
        std::filesystem::create_directories(dir / "levels");
        // Both names hold the same bytes, so alternating them defeats the cache without changing
        // the decoding work. The folder outlives the run, and without overwrite_existing the
        // second run would throw here.
        std::filesystem::copy_file(kAssets / "levels/level_01.jpg", dir / "levels/a420.jpg",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(kAssets / "levels/level_01.jpg", dir / "levels/b420.jpg",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(kAssets / "levels/level_01.jpg", std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        engine::Texture2D picture(1, 1);
        picture.LoadImage(bytes);
        // The 4:4:4 encoding keeps colour at full resolution, so decoding it handles more colour
        // samples than 4:2:0 but has no colour upsampling to do.
        auto full = engine::JpegCodec::Encode(picture, 90, engine::JpegSubsampling::S444);
        for (const char* name : {"levels/a444.jpg", "levels/b444.jpg"})
            std::ofstream(dir / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(full.data()), static_cast<std::streamsize>(full.size()));
        return dir;
    }();
    return folder;
}

// Two names in turn, so every request decodes (the cache holds one picture).
void DecodeThroughCache(benchmark::State& state, const char* first, const char* second) {
    // Calling PictureFolder here keeps the file preparation out of the timed loop.
    engine::AssetFiles::SetRoot(PictureFolder());
    TextureFromDisk cache;
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.GetTexture(flip ? first : second));
        flip = !flip;
    }
}

void BM_PictureDecode420(benchmark::State& state) {
    DecodeThroughCache(state, "levels/a420.jpg", "levels/b420.jpg");
}
BENCHMARK(BM_PictureDecode420)->Unit(benchmark::kMillisecond);

void BM_PictureDecode444(benchmark::State& state) {
    DecodeThroughCache(state, "levels/a444.jpg", "levels/b444.jpg");
}
BENCHMARK(BM_PictureDecode444)->Unit(benchmark::kMillisecond);

// Reads level 1's data file and builds the board and its fragments, the picture already decoded.
void BM_LevelBuild(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    // The decode benchmarks leave the root on their temporary folder, which gets pictures but no
    // level_01.txt.
    engine::AssetFiles::SetRoot(kAssets);
    engine::Preferences::Open(std::filesystem::temp_directory_path() / "fragmora-bench-data");
    engine::Preferences::SetInt("LevelNum", 1);
    GameAssets assets = GameAssets::Load(kAssets);
    // The callback holds its own copy of the assets, so it stays valid after this function
    // returns.
    engine::SceneManager::Register(MainScene::kBuildIndex, "Main",
                                   [assets](engine::Scene&) { MainScene::Build(assets); });
    engine::SceneManager::LoadSceneNow(MainScene::kBuildIndex);
    engine::Application::Tick(0.016f);
    LevelSerializationSystem& reader = LevelSerializationSystem::RequiredActiveInstance();
    for (auto _ : state) {
        reader.LoadCurrentFragmentsFromFile("levels/level_01.txt");
        // Objects awaiting destruction are cleared with the clock stopped, so they neither count
        // as build time nor pile up over the iterations.
        state.PauseTiming();
        engine::World::Get().ProcessPendingDestroys();
        state.ResumeTiming();
    }
    engine::World::Get().Reset();
}
BENCHMARK(BM_LevelBuild)->Unit(benchmark::kMicrosecond);

} // namespace
