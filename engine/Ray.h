#pragma once

#include "engine/Vector3.h"

namespace engine {

// A half-line from Origin along Direction.
struct Ray {
    Vector3 Origin;
    Vector3 Direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

} // namespace engine
