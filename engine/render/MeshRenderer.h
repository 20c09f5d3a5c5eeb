#pragma once

#include "engine/Component.h"

#include <memory>

namespace engine {

class Material;

// Draws its object's mesh with a material. The first change through GetMaterial gives this renderer
// its own copy, named "<material> (Instance)"; SetSharedMaterial makes it draw with a material as it
// is, and a later GetMaterial copies that one in turn.
class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    MeshRenderer() = default;
    // A clone draws with the same material and makes its own copy when it first changes it.
    MeshRenderer(const MeshRenderer& other) : Behaviour(other), m_SharedMaterial(other.m_SharedMaterial) {}

    const std::shared_ptr<Material>& SharedMaterial() const { return m_SharedMaterial; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material, made on first use.
    Material& GetMaterial();
    bool HasOwnMaterial() const { return m_OwnsMaterial; }

private:
    std::shared_ptr<Material> m_SharedMaterial;
    bool m_OwnsMaterial = false;
};

} // namespace engine
