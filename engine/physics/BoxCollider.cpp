#include "engine/physics/BoxCollider.h"

#include "engine/Transform.h"

namespace engine {

Vector3 BoxCollider::WorldMin() const {
    const Transform& t = GetTransform();
    return Vector3::Min(t.TransformPoint(Center - Size * 0.5f), t.TransformPoint(Center + Size * 0.5f));
}

Vector3 BoxCollider::WorldMax() const {
    const Transform& t = GetTransform();
    return Vector3::Max(t.TransformPoint(Center - Size * 0.5f), t.TransformPoint(Center + Size * 0.5f));
}

} // namespace engine
