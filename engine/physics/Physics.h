#pragma once

#include "engine/Ray.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <vector>

namespace engine {

// Queries against the live box colliders.
class Physics {
public:
    // Every collider on a layer of layerMask that the ray enters within maxDistance, nearest first.
    // A ray that starts inside a box hits it at distance 0.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask);
    // The nearest such hit; false when there is none.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask);
};

} // namespace engine
