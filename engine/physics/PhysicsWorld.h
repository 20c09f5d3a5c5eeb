#pragma once

#include "engine/Vector3.h"

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class BoxCollider;
class ConstantForce;
class Rigidbody;

// The engine's side of the Box2D world: keeps the bodies and fixtures in step with the components,
// filters contacts by layer, and steps the simulation. Internal to engine/physics; game code uses
// Physics, Rigidbody, BoxCollider and ConstantForce.
class PhysicsWorld : private b2ContactFilter {
public:
    static PhysicsWorld& Get();

    void AddCollider(BoxCollider& collider);
    void RemoveCollider(BoxCollider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddConstantForce(ConstantForce& force);
    void RemoveConstantForce(ConstantForce& force);

    void Step(float seconds);
    // Runs the fixed steps that the frame's time calls for, while automatic simulation is on.
    void Advance(float deltaTime);

    Vector3 Gravity{0, -9.81f, 0};
    bool AutoSimulation = true;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersIgnored(int a, int b) const;

    // Drops the world and every setting; the components are gone already (tests).
    void Reset();

private:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    b2World& World();
    void Detach(BoxCollider& collider);
    void CreateBody(Rigidbody& body);
    void AttachPending();
    void Attach(BoxCollider& collider);
    b2Fixture* MakeFixture(BoxCollider& collider, b2Body& body, Vector3 bodyPosition);
    void PrepareBody(Rigidbody& body);
    void RefreshStatic(BoxCollider& collider);
    void FinishBody(Rigidbody& body);

    std::unique_ptr<b2World> m_World;
    std::vector<Rigidbody*> m_Bodies;
    std::vector<BoxCollider*> m_Pending;
    std::vector<BoxCollider*> m_Statics;
    std::vector<ConstantForce*> m_Forces;
    std::array<uint32_t, 32> m_IgnoredLayers{};
    float m_Accumulated = 0;
};

} // namespace engine
