#pragma once

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
}

// A set of clips played in turn, one per request, all at one volume (0 … 2).
struct AudioClipsWithVolume {
    std::vector<std::shared_ptr<engine::AudioClip>> Clips;
    float Volume = 1;
};
