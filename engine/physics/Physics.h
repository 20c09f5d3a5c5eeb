#pragma once

#include "engine/Ray.h"
#include "engine/Vector3.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <vector>

namespace engine {

// Queries against the live box colliders, and the rigid-body simulation's settings and steps.
class Physics {
public:
    // Every collider on a layer of layerMask that the ray enters within maxDistance, nearest first.
    // A ray that starts inside a box hits it at distance 0.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask);
    // The nearest such hit; false when there is none.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask);

    // The length of one automatic step.
    static constexpr float FixedTimestep = 0.02f;
    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
    // While on (the default), each frame advances the simulation in fixed steps by its scaled time.
    static bool AutoSimulation();
    static void SetAutoSimulation(bool on);
    // Advances the simulation by one step of the given length.
    static void Simulate(float step);
    // Colliders on the two layers pass through each other (or collide again).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // The frame's automatic steps; the application calls it.
    static void RunAutomaticSimulation(float deltaTime);
    // No simulation and the default settings, as at start (tests).
    static void Reset();
};

} // namespace engine
