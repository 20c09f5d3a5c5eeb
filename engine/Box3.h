#pragma once

#include "engine/Vector3.h"

namespace engine {

// An axis-aligned box grown point by point. An empty box runs from +Far to -Far on every axis, so
// that the first point added becomes both corners.
struct Box3 {
    // Farther than anything in a scene.
    static constexpr float Far = 10000;

    Vector3 Min{Far, Far, Far};
    Vector3 Max{-Far, -Far, -Far};

    constexpr void Add(Vector3 p) {
        Min = Vector3::Min(Min, p);
        Max = Vector3::Max(Max, p);
    }
};

} // namespace engine
