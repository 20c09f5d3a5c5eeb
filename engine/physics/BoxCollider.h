#pragma once

#include "engine/Component.h"
#include "engine/Vector3.h"

#include <vector>

namespace engine {

// An axis-aligned box in its object's space, hit by ray casts while enabled and active.
class BoxCollider : public Behaviour<BoxCollider> {
public:
    Vector3 Center;
    Vector3 Size{1, 1, 1};

    // The box in world space, following the object's position and scale.
    Vector3 WorldMin() const;
    Vector3 WorldMax() const;

    // The live colliders, in the order they became live.
    static const std::vector<BoxCollider*>& AllEnabled() { return s_AllEnabled; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<BoxCollider*> s_AllEnabled;
};

} // namespace engine
