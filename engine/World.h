#pragma once

#include "engine/ObjectId.h"

#include <memory>
#include <vector>

namespace engine {

class Component;
class Scene;
class SceneObject;

// Owns every scene object and drives the component lifecycle. Engine-internal: game code talks to
// SceneObject, Component and SceneManager.
class World {
public:
    static World& Get();

    SceneObject& Adopt(std::unique_ptr<SceneObject> object);
    void OnComponentAttached(Component& component);

    // While held, Awake/OnEnable of new components wait until the hold ends, so that a scene builder
    // or a clone finishes wiring fields first; then they run in creation order.
    void HoldAwake();
    void ReleaseAwake();

    // Makes lifecycle calls for an object whose active-in-hierarchy state may have changed.
    void RefreshSubtree(SceneObject& root);
    void RefreshLive(Component& component);

    void QueueDestroy(SceneObject& object);
    void QueueDestroy(Component& component);
    // Destroys at once, with OnDisable/OnDestroy; used at the end of the frame and by scene loads.
    void DestroyNow(SceneObject& object);
    void ProcessPendingDestroys();
    // Destroys every object of the scene (roots and their subtrees) at once.
    void DestroyScene(const Scene& scene);

    void RunStart();
    void RunUpdate();
    void RunLateUpdate();

    std::vector<SceneObject*> RootObjects(const Scene& scene) const;
    int ObjectCount() const { return static_cast<int>(m_Objects.size()); }
    // Destroys everything; tests start from an empty world.
    void Reset();

private:
    void Awaken(Component& component);
    void DestroyComponentNow(Component& component);
    void Compact();

    std::vector<std::unique_ptr<SceneObject>> m_Objects;
    std::vector<Component*> m_Components; // creation order; null where one was destroyed
    std::vector<Component*> m_PendingStart;
    std::vector<ObjectId> m_PendingDestroy;
    std::vector<Component*> m_HeldAwake;
    int m_AwakeHolds = 0;
    bool m_NeedsCompact = false;
};

} // namespace engine
