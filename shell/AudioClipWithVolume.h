#pragma once

#include <memory>

namespace engine {
class AudioClip;
}

// One clip and the volume it plays at (0 … 2).
struct AudioClipWithVolume {
    // None means nothing plays.
    std::shared_ptr<engine::AudioClip> Clip;
    float Volume = 1;
};
