#pragma once

#include "engine/Component.h"

#include <memory>

namespace engine {

class Mesh;

// Holds the mesh an object draws. The shared mesh may be a template's; GetMesh gives this object its
// own copy the first time it is asked, so writing to it never changes the template.
class MeshFilter : public Behaviour<MeshFilter> {
public:
    MeshFilter() = default;
    // A clone draws the same mesh and makes its own copy when it first writes to it.
    MeshFilter(const MeshFilter& other) : Behaviour(other), SharedMesh(other.SharedMesh) {}

    std::shared_ptr<Mesh> SharedMesh;

    // This object's own mesh, copied from SharedMesh on first use.
    const std::shared_ptr<Mesh>& GetMesh();
    bool OwnsMesh() const { return m_OwnsMesh; }

private:
    bool m_OwnsMesh = false;
};

} // namespace engine
