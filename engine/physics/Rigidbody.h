#pragma once

#include "engine/Component.h"
#include "engine/Vector3.h"

#include <cstdint>
#include <vector>

class b2Body;

namespace engine {

class BoxCollider;

// Which motions of a rigid body are locked. Bodies never turn (transforms carry no rotation), so
// the rotation flags are accepted for completeness and change nothing; z never moves either.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Discrete bodies may pass through thin moving bodies in one step; continuous dynamic ones sweep
// against moving bodies too. Against fixed walls every body sweeps.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic };

// A body that the simulation moves in x and y, made of the box colliders on its object and its
// descendants. Its mass comes from the colliders' area (one unit of mass per square unit) unless
// it is set. The object's world position follows the body after each step; moving the object by
// hand moves the body there at the next step.
class Rigidbody : public Behaviour<Rigidbody> {
public:
    // Slows the body down: the velocity loses this share per second.
    float Drag = 0;
    bool UseGravity = true;
    RigidbodyConstraints Constraints = RigidbodyConstraints::None;
    CollisionDetectionMode CollisionDetection = CollisionDetectionMode::Discrete;

    Rigidbody() = default;
    // A copy starts outside the simulation, at rest.
    Rigidbody(const Rigidbody& other);

    // The mass: the one set, or the colliders' area once the body is in the simulation.
    float Mass() const;
    // A positive mass replaces the one from the area; 0 goes back to it.
    void SetMass(float mass);
    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    // Applies a force (x and y) during the next simulation step only.
    void AddForce(Vector3 force);
    // Whether the body is in the simulation now.
    bool IsSimulated() const { return m_Body != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    b2Body* m_Body = nullptr;
    std::vector<BoxCollider*> m_Colliders;
    Vector3 m_PendingForce;
    Vector3 m_PendingVelocity;
    bool m_VelocityPending = false;
    float m_Mass = 0;
    // The world position last written to or read from the body.
    Vector3 m_SyncedPosition;
};

} // namespace engine
