#pragma once

namespace engine {

// How a collider's surface behaves in contacts. Two touching surfaces use the geometric mean of
// their frictions and the larger of their bouncinesses.
struct PhysicMaterial {
    float Friction = 0.6f;
    // 0: a body comes to rest on impact; 1: it bounces back as fast as it came.
    float Bounciness = 0;
};

} // namespace engine
