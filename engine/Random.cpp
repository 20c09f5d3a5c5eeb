#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace engine {

namespace {

// The draws are computed here rather than by the standard distributions, whose results differ
// between standard libraries: a seeded run gives the same numbers on every build.
std::mt19937& Generator() {
    static std::mt19937 generator;
    return generator;
}

bool& Seeded() {
    static bool seeded = false;
    return seeded;
}

constexpr uint32_t kValueSteps = 1u << 24;

// Exact at both ends and never outside [a, b], even where b - a overflows.
float Lerp(float a, float b, float t) {
    if (t >= 1)
        return b;
    float x = (a <= 0 && b >= 0) || (a >= 0 && b <= 0) ? a * (1 - t) + b * t : a + (b - a) * t;
    return std::clamp(x, std::min(a, b), std::max(a, b));
}

} // namespace

void Random::Seed(uint32_t seed) {
    Generator().seed(seed);
    Seeded() = true;
}

Random::State Random::Save() {
    return {Generator(), Seeded()};
}

void Random::Restore(const State& state) {
    Generator() = state.Generator;
    Seeded() = state.Seeded;
}

uint32_t Random::Next() {
    if (!Seeded())
        Seed(std::random_device{}());
    return static_cast<uint32_t>(Generator()());
}

uint32_t Random::Below(uint64_t span) {
    // Lemire's multiply-and-reject: unbiased, one draw in almost every case.
    uint64_t product = uint64_t{Next()} * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        auto threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
        while (low < threshold) {
            product = uint64_t{Next()} * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    auto span = static_cast<uint64_t>(int64_t{maxExclusive} - int64_t{minInclusive});
    return static_cast<int>(int64_t{minInclusive} + Below(span));
}

float Random::Value() {
    return static_cast<float>(Below(uint64_t{kValueSteps} + 1)) / kValueSteps;
}

float Random::Range(float min, float max) {
    return Lerp(min, max, Value());
}

} // namespace engine
