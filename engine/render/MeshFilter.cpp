/*
 * Swaps SharedMesh for a private copy, or for an empty mesh when it is null, exactly once.
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/Mesh.h"

namespace engine {

const std::shared_ptr<Mesh>& MeshFilter::GetMesh() {
    if (!m_OwnsMesh) {
        SharedMesh = SharedMesh ? std::make_shared<Mesh>(*SharedMesh) : std::make_shared<Mesh>();
        m_OwnsMesh = true;
    }
    return SharedMesh;
}

} // namespace engine
