#pragma once

#include "engine/Vector3.h"

#include <vector>

namespace engine {

class SceneObject;

// Position and scale of a scene object in its parent's space, and its place in the hierarchy.
// There is no rotation: everything in this game lies in planes facing the camera.
class Transform {
public:
    explicit Transform(SceneObject& owner) : m_Owner(&owner) {}

    SceneObject& Owner() const { return *m_Owner; }

    Vector3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 position) { m_LocalPosition = position; }
    Vector3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 scale) { m_LocalScale = scale; }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    // The scale in world space: the product of the local scales up to the root.
    Vector3 LossyScale() const;
    // Moves the object by a world-space offset.
    void Translate(Vector3 worldOffset) { SetPosition(Position() + worldOffset); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const;
    // Re-parents; with worldPositionStays the world position and scale are kept. A null parent makes
    // the object a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform& GetChild(int index) const;
    int SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* m_Owner;
    SceneObject* m_Parent = nullptr;
    std::vector<SceneObject*> m_Children;
    Vector3 m_LocalPosition;
    Vector3 m_LocalScale = Vector3::One();
};

} // namespace engine
