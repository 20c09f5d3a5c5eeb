/*
 * Registers the force with the physics world while it is enabled and withdraws it afterwards.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void ConstantForce::OnEnable() {
    PhysicsWorld::Get().AddConstantForce(*this);
}

void ConstantForce::OnDisable() {
    PhysicsWorld::Get().RemoveConstantForce(*this);
}

} // namespace engine
