/*
 * Computes world positions and scales by walking the parent chain on each call, with nothing
 * cached, and keeps the links between parents and children in step. TransformPoint works upwards
 * from the object, InverseTransformPoint from the root down, and SetParent uses both directions to
 * keep an object in place.
 */
#include "engine/Transform.h"

#include "engine/SceneObject.h"

#include <algorithm>

namespace engine {

Vector3 Transform::Position() const {
    return m_Parent ? m_Parent->GetTransform().TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(Vector3 world) {
    m_LocalPosition = m_Parent ? m_Parent->GetTransform().InverseTransformPoint(world) : world;
}

Vector3 Transform::LossyScale() const {
    Vector3 scale = m_LocalScale;
    for (SceneObject* p = m_Parent; p; p = p->GetTransform().m_Parent)
        scale = Vector3::Scale(scale, p->GetTransform().m_LocalScale);
    return scale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale comes before offset: on one axis, local 1 with scale 2 and position 3 gives 5 in the
    // parent's space.
    Vector3 point = Vector3::Scale(local, m_LocalScale) + m_LocalPosition;
    return m_Parent ? m_Parent->GetTransform().TransformPoint(point) : point;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // The ancestors are undone first, then this level in reverse order: 5 becomes (5 - 3) / 2 = 1.
    Vector3 inParent = m_Parent ? m_Parent->GetTransform().InverseTransformPoint(world) : world;
    return Vector3::Divide(inParent - m_LocalPosition, m_LocalScale);
}

Transform* Transform::Parent() const {
    return m_Parent ? &m_Parent->GetTransform() : nullptr;
}

Transform& Transform::GetChild(int index) const {
    return m_Children.at(static_cast<size_t>(index))->GetTransform();
}

int Transform::SiblingIndex() const {
    if (!m_Parent)
        return 0;
    const auto& siblings = m_Parent->GetTransform().m_Children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), m_Owner) - siblings.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor)
            return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == Parent())
        return;
    // IsChildOf also counts the transform itself, so parenting an object to itself is refused too.
    if (parent && parent->IsChildOf(*this))
        return; // would make a cycle
    // Both must be taken before the links change, as they are computed through the old parent.
    Vector3 world = Position();
    Vector3 worldScale = LossyScale();
    if (m_Parent) {
        auto& siblings = m_Parent->GetTransform().m_Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), m_Owner));
    }
    m_Parent = parent ? &parent->Owner() : nullptr;
    if (parent)
        parent->m_Children.push_back(m_Owner);
    if (worldPositionStays) {
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 becomes a local scale of 3.
        m_LocalScale = Vector3::Divide(worldScale, parentScale);
        SetPosition(world);
    }
    m_Owner->OnParentChanged();
}

} // namespace engine
