/*
 * Computes a box's bounds in world space and keeps the collider in both the ray casts' list and
 * the physics world while it is enabled.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/Transform.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

std::vector<BoxCollider*> BoxCollider::s_AllEnabled;

Vector3 BoxCollider::WorldMin() const {
    const Transform& t = GetTransform();
    // A negative scale swaps the corners: at scale -1, -1 and 3 become 1 and -3, and Min picks -3.
    return Vector3::Min(t.TransformPoint(Center - Size * 0.5f), t.TransformPoint(Center + Size * 0.5f));
}

Vector3 BoxCollider::WorldMax() const {
    const Transform& t = GetTransform();
    return Vector3::Max(t.TransformPoint(Center - Size * 0.5f), t.TransformPoint(Center + Size * 0.5f));
}

void BoxCollider::OnEnable() {
    s_AllEnabled.push_back(this);
    PhysicsWorld::Get().AddCollider(*this);
}

void BoxCollider::OnDisable() {
    std::erase(s_AllEnabled, this);
    PhysicsWorld::Get().RemoveCollider(*this);
}

} // namespace engine
