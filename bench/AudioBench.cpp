// The audio manager's PlaySound on the main thread, on the silent device with the shipped sounds:
// the goal is under 5 µs, with no file read and no allocation after start-up. allocs_per_play counts
// every allocation made during the timed loop, the log line's included.
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "shell/AudioManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

std::atomic<long> s_Allocations = 0;

const std::filesystem::path kAssets = FRAGMORA_SOURCE_DIR "/assets";

AudioManager& Manager() {
    static AudioManager* manager = [] {
        engine::Preferences::Open(std::filesystem::temp_directory_path() / "fragmora-bench-audio");
        engine::Preferences::DeleteAll();
        auto settings =
            std::make_shared<AudioSettings>(AudioSettings::Load(kAssets / "settings/audio.json", kAssets));
        engine::SceneObject* object = engine::SceneObject::Create("AudioManager");
        object->SetActive(false);
        for (int i = 0; i < 7; ++i)
            object->AddComponent<engine::AudioSource>();
        auto* created = object->AddComponent<AudioManager>();
        created->Settings = settings;
        object->SetActive(true);
        return created;
    }();
    return *manager;
}

template <typename Sound>
void PlayRepeatedly(benchmark::State& state, const Sound AudioSettings::*sound) {
    engine::Log::SetConsoleEnabled(false);
    AudioManager& manager = Manager();
    const Sound& played = (*manager.Settings).*sound;
    // Warms the voices and the set's entry up: start-up, not play.
    for (int i = 0; i < 16; ++i)
        manager.PlaySound(played, 1.0f);
    long before = s_Allocations.load();
    for (auto _ : state)
        manager.PlaySound(played, 1.03f);
    state.counters["allocs_per_play"] = benchmark::Counter(static_cast<double>(s_Allocations.load() - before),
                                                           benchmark::Counter::kAvgIterations);
    engine::Log::SetConsoleEnabled(true);
}

void BM_PlaySoundSet(benchmark::State& state) {
    PlayRepeatedly(state, &AudioSettings::PlacedOnBoard);
}
void BM_PlaySoundClip(benchmark::State& state) {
    PlayRepeatedly(state, &AudioSettings::DragStart);
}

} // namespace

BENCHMARK(BM_PlaySoundSet);
BENCHMARK(BM_PlaySoundClip);

// Counts allocations of the whole program; only the timed loops above read the count. GCC takes the
// free() of these replacements for a mismatch with the new-expressions it inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
