#include "engine/render/MeshRenderer.h"

#include "engine/render/Material.h"

namespace engine {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_SharedMaterial = std::move(material);
    m_OwnsMaterial = false;
}

Material& MeshRenderer::GetMaterial() {
    if (!m_OwnsMaterial) {
        auto copy = m_SharedMaterial ? std::make_shared<Material>(*m_SharedMaterial)
                                     : std::make_shared<Material>(std::shared_ptr<Shader>(), "Default");
        copy->Name += " (Instance)";
        m_SharedMaterial = std::move(copy);
        m_OwnsMaterial = true;
    }
    return *m_SharedMaterial;
}

} // namespace engine
