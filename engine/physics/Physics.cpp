/*
 * Answers ray casts and passes the simulation's settings and steps on to the one PhysicsWorld. The
 * ray casts do not ask that world: they test each enabled box collider's current world bounds
 * directly, so they see a moved object without a step in between. Raycast is the first result of
 * RaycastAll.
 */
#include "engine/physics/Physics.h"

#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {

// The slab test: the distance at which the ray enters the box, if it does within maxDistance.
std::optional<float> EntryDistance(const Ray& ray, Vector3 min, Vector3 max, float maxDistance) {
    // Starting at 0 rejects boxes behind the ray and gives 0 for a start inside one.
    float enter = 0, exit = maxDistance;
    const float origin[3] = {ray.Origin.x, ray.Origin.y, ray.Origin.z};
    const float direction[3] = {ray.Direction.x, ray.Direction.y, ray.Direction.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these two faces never crosses them, so it must already lie between
        // them; this also avoids dividing by zero.
        if (direction[axis] == 0) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis])
                return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / direction[axis];
        float t1 = (hi[axis] - origin[axis]) / direction[axis];
        // A ray going backwards meets the far face first: from 6 with direction -1, a box from 2
        // to 4 gives 4 and 2, swapped to enter at 2.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit)
            return std::nullopt;
    }
    return enter;
}

// A direction of length 1 makes the distances world units. A zero direction is returned as it is,
// and RaycastAll then finds nothing.
Ray Normalized(const Ray& ray) {
    float length = ray.Direction.Length();
    return length > 0 ? Ray{ray.Origin, ray.Direction / length} : ray;
}

} // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    Ray unit = Normalized(ray);
    if (unit.Direction.Length() == 0)
        return hits;
    for (BoxCollider* collider : BoxCollider::AllEnabled()) {
        int layer = collider->GetSceneObject().Layer();
        // Checked before the shift, which is undefined for a negative count or one above 31.
        if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1u))
            continue;
        if (auto distance = EntryDistance(unit, collider->WorldMin(), collider->WorldMax(), maxDistance))
            hits.push_back({collider, *distance, unit.GetPoint(*distance)});
    }
    // Stable, so hits at equal distance keep the order in which their colliders were enabled.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.Distance < b.Distance; });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty())
        return false;
    // Written only on a hit; otherwise the caller's value stays as it was.
    hit = hits.front();
    return true;
}

} // namespace engine

namespace engine {

Vector3 Physics::Gravity() {
    return PhysicsWorld::Get().Gravity;
}

void Physics::SetGravity(Vector3 gravity) {
    PhysicsWorld::Get().Gravity = gravity;
}

bool Physics::AutoSimulation() {
    return PhysicsWorld::Get().AutoSimulation;
}

void Physics::SetAutoSimulation(bool on) {
    PhysicsWorld::Get().AutoSimulation = on;
}

void Physics::Simulate(float step) {
    // Zero and negative steps are ignored.
    if (step > 0)
        PhysicsWorld::Get().Step(step);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsWorld::Get().LayersIgnored(layerA, layerB);
}

void Physics::RunAutomaticSimulation(float deltaTime) {
    PhysicsWorld::Get().Advance(deltaTime);
}

void Physics::Reset() {
    PhysicsWorld::Get().Reset();
}

} // namespace engine
