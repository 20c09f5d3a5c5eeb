#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The program's one pseudo-random generator. Unless Seed is called it starts from a random seed on
// its first draw. Main thread only.
class Random {
public:
    static void Seed(uint32_t seed);
    // A uniform integer with minInclusive <= value < maxExclusive; minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A uniform float from min to max, both included.
    static float Range(float min, float max);
    // A uniform float from 0 to 1, both included, in steps of 2^-24.
    static float Value();

    // Where the generator stands in its sequence of draws; restoring it makes the same draws again.
    struct State {
        std::mt19937 Generator;
        bool Seeded = false;
    };
    static State Save();
    static void Restore(const State& state);

private:
    // A uniform integer below span (span > 0), without modulo bias.
    static uint32_t Below(uint64_t span);
    static uint32_t Next();
};

} // namespace engine
