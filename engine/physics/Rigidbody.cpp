/*
 * Keeps what game code asks of a body until the simulation can take it: velocity and force are
 * only recorded here, and PhysicsWorld::PrepareBody hands them to Box2D at the next step. Enabling
 * and disabling the component adds it to and removes it from the world.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other), Drag(other.Drag), UseGravity(other.UseGravity), Constraints(other.Constraints),
      CollisionDetection(other.CollisionDetection), m_Mass(other.m_Mass) {}

float Rigidbody::Mass() const {
    if (m_Mass > 0 || !m_Body)
        return m_Mass;
    return m_Body->GetMass();
}

void Rigidbody::SetMass(float mass) {
    m_Mass = mass > 0 ? mass : 0;
    if (!m_Body)
        return;
    // Starts again from the fixtures' own mass, which is what remains when the mass is 0;
    // otherwise only the number is replaced and the centre of mass stays.
    m_Body->ResetMassData();
    if (m_Mass > 0 && m_Body->GetMass() > 0) {
        b2MassData data;
        m_Body->GetMassData(&data);
        data.I = 0;
        data.mass = m_Mass;
        m_Body->SetMassData(&data);
    }
}

Vector3 Rigidbody::Velocity() const {
    // A velocity just set reads back at once, before any step has applied it.
    if (m_VelocityPending || !m_Body)
        return m_PendingVelocity;
    b2Vec2 v = m_Body->GetLinearVelocity();
    return {v.x, v.y, 0};
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    m_PendingVelocity = {velocity.x, velocity.y, 0};
    m_VelocityPending = true;
}

void Rigidbody::AddForce(Vector3 force) {
    m_PendingForce += Vector3{force.x, force.y, 0};
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody::OnDisable() {
    PhysicsWorld::Get().RemoveBody(*this);
}

} // namespace engine
