#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A quiet mono clip of the given length, for tests that only need something to play.
inline std::shared_ptr<engine::AudioClip> TestClip(double seconds, const std::string& name = "test") {
    std::vector<std::int16_t> samples(static_cast<size_t>(seconds * 44100) + 1, 100);
    return engine::AudioClip::Create(name, samples, 1, 44100);
}
