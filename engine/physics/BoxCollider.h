#pragma once

#include "engine/Component.h"
#include "engine/Vector3.h"
#include "engine/physics/PhysicMaterial.h"

#include <memory>
#include <vector>

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody;

// What a collider's fixture was made from, relative to its body; a change makes a new fixture.
struct ColliderShape {
    Vector2 Center, HalfSize;
    float Friction = 0, Bounciness = 0;
    int Layer = 0;
    bool operator==(const ColliderShape&) const = default;
};

// An axis-aligned box in its object's space, hit by ray casts while live. In the simulation it is a
// part of the nearest rigid body on its object or an ancestor, or a fixed wall when there is none.
class BoxCollider : public Behaviour<BoxCollider> {
public:
    Vector3 Center;
    Vector3 Size{1, 1, 1};
    // The surface in contacts; none means the default material.
    std::shared_ptr<PhysicMaterial> SharedMaterial;

    BoxCollider() = default;
    // A copy starts outside the simulation.
    BoxCollider(const BoxCollider& other)
        : Behaviour(other), Center(other.Center), Size(other.Size), SharedMaterial(other.SharedMaterial) {}

    // The box in world space, following the object's position and scale.
    Vector3 WorldMin() const;
    Vector3 WorldMax() const;

    // The live colliders, in the order they became live.
    static const std::vector<BoxCollider*>& AllEnabled() { return s_AllEnabled; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    static std::vector<BoxCollider*> s_AllEnabled;
    // The simulation's part of this collider; owned by the physics world.
    b2Fixture* m_Fixture = nullptr;
    // The fixed body of a collider without a rigid body.
    b2Body* m_StaticBody = nullptr;
    Rigidbody* m_AttachedBody = nullptr;
    ColliderShape m_Shape;
};

} // namespace engine
