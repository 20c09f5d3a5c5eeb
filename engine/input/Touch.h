#pragma once

#include "engine/Vector2.h"
#include "engine/input/TouchPhase.h"

#include <cstdint>

namespace engine {

// One finger (or the left mouse button) on the screen during this frame.
struct Touch {
    int64_t FingerId = 0;
    // Screen pixels, origin at the lower left.
    Vector2 Position;
    TouchPhase Phase = TouchPhase::Began;
};

} // namespace engine
