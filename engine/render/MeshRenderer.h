#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Material;

// Draws its object's mesh with a material. The first change through GetMaterial gives this renderer
// its own copy, named "<material> (Instance)"; SetSharedMaterial makes it draw with a material as it
// is, and a later GetMaterial copies that one in turn.
class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    MeshRenderer();
    // A clone draws with the same material and makes its own copy when it first changes it.
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    const std::shared_ptr<Material>& SharedMaterial() const { return m_SharedMaterial; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material, made on first use.
    Material& GetMaterial();
    bool HasOwnMaterial() const { return m_OwnsMaterial; }

    // What the renderer draws with and whether that is its own copy: a pass that swaps materials
    // for a while puts back exactly this, so a later change does not copy the copy.
    struct MaterialState {
        std::shared_ptr<Material> Drawn;
        bool Owned = false;
    };
    MaterialState SaveMaterialState() const { return {m_SharedMaterial, m_OwnsMaterial}; }
    void RestoreMaterialState(MaterialState state) {
        m_SharedMaterial = std::move(state.Drawn);
        m_OwnsMaterial = state.Owned;
    }

    // Counts up as renderers are made (clones included): ties in drawing order go by it.
    std::uint64_t CreationOrder() const { return m_CreationOrder; }
    // The live renderers, in creation order.
    static const std::vector<MeshRenderer*>& LiveRenderers() { return s_Live; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unlist();

    std::shared_ptr<Material> m_SharedMaterial;
    bool m_OwnsMaterial = false;
    std::uint64_t m_CreationOrder;

    static std::vector<MeshRenderer*> s_Live;
    static std::uint64_t s_Created;
};

} // namespace engine
