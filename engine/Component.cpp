/*
 * Passes a component's requests on to its owner, the world and the routine scheduler; routines are
 * tied to it by id, not by pointer.
 */
#include "engine/Component.h"

#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

Transform& Component::GetTransform() const {
    return m_Owner->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    World::Get().RefreshLive(*this);
}

bool Component::IsActiveAndEnabled() const {
    // A component without an owner counts as inactive here, whereas GetTransform needs the owner
    // set.
    return m_Enabled && m_Owner && m_Owner->ActiveInHierarchy();
}

void Component::Destroy() {
    World::Get().QueueDestroy(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return RoutineScheduler::Start(Id(), std::move(routine));
}

void Component::StopAllRoutines() {
    RoutineScheduler::StopOwnedBy(Id());
}

} // namespace engine
