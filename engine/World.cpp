/*
 * Holds the scene objects and makes the lifecycle calls of their components: Awake, OnEnable and
 * Start on the way in, Update and LateUpdate while live, OnDisable and OnDestroy on the way out. A
 * component enters through OnComponentAttached, is awoken by Awaken, and RefreshLive then keeps
 * its live flag in step with its enabled flag and its owner's activity. Destruction is queued by
 * id or done at once by DestroyNow; it nulls entries in the component lists, and Compact removes
 * those later. Callbacks may create or destroy objects, which is why much of the code works on ids
 * and on lists swapped out beforehand.
 */
#include "engine/World.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/ObjectRegistry.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// Lists a parent before its children. DestroyNow relies on this order: walked backwards, the list
// gives the children first.
void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i)
        CollectSubtree(transform.GetChild(i).Owner(), out);
}

// Ids are taken instead of pointers because the callbacks made from this list may destroy
// components further along in it.
std::vector<ObjectId> ComponentIds(const std::vector<SceneObject*>& objects) {
    std::vector<ObjectId> ids;
    for (SceneObject* object : objects)
        for (const auto& component : object->Components())
            ids.push_back(component->Id());
    return ids;
}

Component* ResolveComponent(ObjectId id) {
    return dynamic_cast<Component*>(ObjectRegistry::Resolve(id));
}

} // namespace

World& World::Get() {
    static World world;
    return world;
}

// The returned reference outlives growth of m_Objects, since the vector moves only the owning
// pointers and not the objects.
SceneObject& World::Adopt(std::unique_ptr<SceneObject> object) {
    m_Objects.push_back(std::move(object));
    return *m_Objects.back();
}

// A component on an inactive object is only recorded here; its Awake comes when RefreshLive first
// finds the owner active.
void World::OnComponentAttached(Component& component) {
    m_Components.push_back(&component);
    if (m_AwakeHolds > 0)
        m_HeldAwake.push_back(&component);
    else if (component.m_Owner->ActiveInHierarchy())
        Awaken(component);
}

void World::HoldAwake() {
    ++m_AwakeHolds;
}

void World::ReleaseAwake() {
    // Holds nest, and only the outermost release goes on: after two HoldAwake calls the first
    // release takes the count from 2 to 1 and returns.
    if (--m_AwakeHolds > 0)
        return;
    std::vector<ObjectId> held;
    for (Component* component : m_HeldAwake)
        held.push_back(component->Id());
    // Cleared before the first Awake, because RefreshLive refuses to awaken a component that is
    // still in this list, and a hold taken inside an Awake then fills an empty list.
    m_HeldAwake.clear();
    for (ObjectId id : held)
        if (Component* component = ResolveComponent(id); component && component->m_Owner->ActiveInHierarchy())
            Awaken(*component);
}

void World::Awaken(Component& component) {
    if (!component.m_Awoken) {
        // Set before the call, so that a RefreshLive reached from inside Awake does not run Awake
        // a second time.
        component.m_Awoken = true;
        component.Awake();
    }
    RefreshLive(component);
}

void World::RefreshLive(Component& component) {
    if (!component.m_Awoken) {
        // A component not yet awoken may be waiting for ReleaseAwake; waking it here would run
        // Awake before its fields are wired.
        bool held = std::find(m_HeldAwake.begin(), m_HeldAwake.end(), &component) != m_HeldAwake.end();
        if (!held && component.m_Owner->ActiveInHierarchy())
            Awaken(component);
        return;
    }
    bool live = component.m_Enabled && component.m_Owner->ActiveInHierarchy();
    // Callbacks are made only when the live state changes, so repeated refreshes do nothing. The
    // flag is set before the callback, which may itself lead back here.
    if (live && !component.m_Live) {
        component.m_Live = true;
        component.OnEnable();
        // Start is queued once in a component's life: m_StartQueued covers the wait and m_Started
        // the time after, so disabling and enabling again adds no second entry.
        if (!component.m_Started && !component.m_StartQueued) {
            component.m_StartQueued = true;
            m_PendingStart.push_back(&component);
        }
    } else if (!live && component.m_Live) {
        component.m_Live = false;
        component.OnDisable();
    }
}

void World::RefreshSubtree(SceneObject& root) {
    std::vector<SceneObject*> objects;
    CollectSubtree(root, objects);
    for (ObjectId id : ComponentIds(objects))
        if (Component* component = ResolveComponent(id))
            RefreshLive(*component);
}

void World::QueueDestroy(SceneObject& object) {
    if (object.m_DestroyPending)
        return;
    // The flag keeps an object from being queued twice.
    object.m_DestroyPending = true;
    m_PendingDestroy.push_back(object.Id());
}

void World::QueueDestroy(Component& component) {
    if (component.m_DestroyPending)
        return;
    component.m_DestroyPending = true;
    m_PendingDestroy.push_back(component.Id());
}

void World::ProcessPendingDestroys() {
    // OnDestroy may destroy more; those go in a further pass, until nothing is queued. Only
    // OnDestroys that keep creating and destroying objects reach the cut, and what they leave
    // stays queued for the next frame.
    constexpr int kMaxPasses = 100000;
    int pass = 0;
    for (; pass < kMaxPasses && !m_PendingDestroy.empty(); ++pass) {
        std::vector<ObjectId> pending;
        // The queue is swapped out so that OnDestroy calls can append to m_PendingDestroy without
        // disturbing this loop. An id that resolves to null fails both casts and is skipped, as
        // when a child is queued along with its parent.
        pending.swap(m_PendingDestroy);
        for (ObjectId id : pending) {
            Object* target = ObjectRegistry::Resolve(id);
            if (auto* object = dynamic_cast<SceneObject*>(target))
                DestroyNow(*object);
            else if (auto* component = dynamic_cast<Component*>(target))
                DestroyComponentNow(*component);
        }
    }
    if (!m_PendingDestroy.empty())
        Log::Error(std::to_string(m_PendingDestroy.size()) + " destructions are still queued after " +
                   std::to_string(pass) + " passes of OnDestroy calls; they wait for the next frame");
    Compact();
}

// Works in stages over the whole subtree: OnDisable for the live components, then OnDestroy for
// those that were awoken, then unlinking and deletion. Every object is thus still there while
// these callbacks run, and a component that never had Awake gets no OnDestroy.
void World::DestroyNow(SceneObject& root) {
    std::vector<SceneObject*> objects;
    CollectSubtree(root, objects);
    std::vector<ObjectId> objectIds;
    for (SceneObject* object : objects)
        objectIds.push_back(object->Id());
    std::vector<ObjectId> componentIds = ComponentIds(objects);
    for (ObjectId id : componentIds)
        if (Component* component = ResolveComponent(id); component && component->m_Live) {
            component->m_Live = false;
            component->OnDisable();
        }
    for (ObjectId id : componentIds)
        if (Component* component = ResolveComponent(id)) {
            RoutineScheduler::StopOwnedBy(id);
            if (component->m_Awoken)
                component->OnDestroy();
        }
    // Children go first, so no parent is deleted while a child still names it.
    std::vector<SceneObject*> doomed;
    std::unordered_set<const void*> gone;
    for (auto it = objectIds.rbegin(); it != objectIds.rend(); ++it) {
        auto* object = dynamic_cast<SceneObject*>(ObjectRegistry::Resolve(*it));
        if (!object)
            continue;
        if (SceneObject* parent = object->m_Transform.m_Parent) {
            auto& siblings = parent->m_Transform.m_Children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
            object->m_Transform.m_Parent = nullptr;
        }
        for (const auto& component : object->m_Components)
            gone.insert(component.get());
        gone.insert(object);
        doomed.push_back(object);
    }
    // One pass over the world's lists for the whole subtree: a scene of thousands of objects went
    // in a time that grew with the square of its size.
    for (std::vector<Component*>* list : {&m_Components, &m_PendingStart})
        for (Component*& component : *list)
            if (component && gone.count(component))
                component = nullptr;
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> owned;
    std::size_t kept = 0;
    // Doomed objects move into the map while the others slide down in their old order; with A, B,
    // C and B doomed, C lands in slot 1 and kept ends at 2. The map then lets the next loop delete
    // in the order of doomed.
    for (std::size_t i = 0; i < m_Objects.size(); ++i) {
        if (gone.count(m_Objects[i].get()))
            owned.emplace(m_Objects[i].get(), std::move(m_Objects[i]));
        else
            m_Objects[kept++] = std::move(m_Objects[i]);
    }
    m_Objects.resize(kept);
    for (SceneObject* object : doomed)
        if (auto found = owned.find(object); found != owned.end())
            found->second.reset();
    m_NeedsCompact = true;
}

void World::DestroyComponentNow(Component& component) {
    if (component.m_Live) {
        component.m_Live = false;
        component.OnDisable();
    }
    RoutineScheduler::StopOwnedBy(component.Id());
    if (component.m_Awoken)
        component.OnDestroy();
    // The slots are nulled and not erased, so the indexes of the other components stay as they are
    // until Compact runs.
    std::replace(m_Components.begin(), m_Components.end(), &component, static_cast<Component*>(nullptr));
    std::replace(m_PendingStart.begin(), m_PendingStart.end(), &component, static_cast<Component*>(nullptr));
    auto& owned = component.m_Owner->m_Components;
    auto found =
        std::find_if(owned.begin(), owned.end(), [&](const auto& c) { return c.get() == &component; });
    if (found != owned.end()) {
        // Ownership is moved out first, so the component is deleted at the end of this block,
        // after its slot has left the owner's list.
        std::unique_ptr<Component> doomed = std::move(*found);
        owned.erase(found);
    }
    m_NeedsCompact = true;
}

void World::DestroyScene(const Scene& scene) {
    for (SceneObject* root : RootObjects(scene))
        if (ObjectRegistry::Resolve(root->Id()))
            DestroyNow(*root);
    Compact();
}

void World::RunStart() {
    // Components that are not live are set aside until the loop ends; put back at once, they would
    // keep m_PendingStart from ever emptying. Those made live by a Start join the next batch and
    // start in this same call.
    std::vector<Component*> notLive;
    while (!m_PendingStart.empty()) {
        std::vector<Component*> batch;
        batch.swap(m_PendingStart);
        for (Component*& component : batch) {
            if (!component)
                continue;
            if (!component->m_Live) {
                notLive.push_back(component);
                continue;
            }
            component->m_StartQueued = false;
            component->m_Started = true;
            component->Start();
        }
    }
    m_PendingStart = std::move(notLive);
}

void World::RunUpdate() {
    // The count is fixed before the loop, so a component attached during an Update is not visited
    // in this pass. Indexing is needed because attaching may reallocate the vector.
    size_t count = m_Components.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* component = m_Components[i]; component && component->m_Live && component->m_Started)
            component->Update();
}

void World::RunLateUpdate() {
    size_t count = m_Components.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* component = m_Components[i]; component && component->m_Live && component->m_Started)
            component->LateUpdate();
}

void World::Compact() {
    if (!m_NeedsCompact)
        return;
    std::erase(m_Components, nullptr);
    std::erase(m_PendingStart, nullptr);
    m_NeedsCompact = false;
}

std::vector<SceneObject*> World::RootObjects(const Scene& scene) const {
    std::vector<SceneObject*> roots;
    for (const auto& object : m_Objects)
        if (object->m_Scene == &scene && !object->m_Transform.m_Parent)
            roots.push_back(object.get());
    return roots;
}

void World::Reset() {
    // The front is read anew each time because DestroyNow rewrites m_Objects. Climbing to the root
    // makes each call take a whole tree, and objects created by OnDestroy are destroyed too.
    while (!m_Objects.empty()) {
        SceneObject* root = m_Objects.front().get();
        while (root->m_Transform.m_Parent)
            root = root->m_Transform.m_Parent;
        DestroyNow(*root);
    }
    m_Components.clear();
    m_PendingStart.clear();
    m_PendingDestroy.clear();
    m_HeldAwake.clear();
    m_AwakeHolds = 0;
    m_NeedsCompact = false;
}

} // namespace engine
