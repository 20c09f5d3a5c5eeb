#pragma once

#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {

// Applies its force to the rigid body on the same object in every simulation step.
class ConstantForce : public Behaviour<ConstantForce> {
public:
    Vector3 Force;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
