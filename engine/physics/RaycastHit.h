#pragma once

#include "engine/Vector3.h"

namespace engine {

class BoxCollider;

// Where a ray met a collider. The collider pointer is good for the current call only.
struct RaycastHit {
    BoxCollider* Collider = nullptr;
    float Distance = 0;
    Vector3 Point;
};

} // namespace engine
