/*
 * Creates, clones and re-parents scene objects and keeps their scene and active state in step with
 * the hierarchy. World owns the objects, while parent and child links are plain pointers. Cloning
 * takes two walks: the first reserves an id for each object and component of the subtree, the
 * second builds the copies under those ids, so references inside the subtree can be redirected
 * even to parts not yet copied.
 */
#include "engine/SceneObject.h"

#include "engine/CloneContext.h"
#include "engine/ObjectRegistry.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

#include <unordered_map>

namespace engine {

namespace {

void CollectIds(const SceneObject& object, std::unordered_map<ObjectId, ObjectId>& mapping) {
    mapping.emplace(object.Id(), ObjectRegistry::Reserve());
    for (const auto& component : object.Components())
        mapping.emplace(component->Id(), ObjectRegistry::Reserve());
    const Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i)
        CollectIds(transform.GetChild(i).Owner(), mapping);
}

} // namespace

SceneObject::SceneObject(std::string name, Scene* scene) : m_Name(std::move(name)), m_Scene(scene) {}

SceneObject::SceneObject(ObjectId reservedId, std::string name, Scene* scene)
    : Object(reservedId), m_Name(std::move(name)), m_Scene(scene) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    // A child joins its parent's scene, so a whole tree belongs to one scene.
    Scene* scene = parent ? parent->Owner().m_Scene : &SceneManager::SceneForNewObjects();
    auto& object = World::Get().Adopt(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene)));
    if (parent)
        object.m_Transform.SetParent(parent, false);
    return &object;
}

SceneObject* SceneObject::CreateTemplate(std::string name) {
    SceneObject* object = Create(std::move(name));
    // The mark makes the object and its descendants inactive in the hierarchy. CloneSubtree does
    // not copy it, so instances of a template can be active.
    object->m_IsTemplate = true;
    return object;
}

SceneObject* SceneObject::Instantiate(const SceneObject& original, Transform* parent) {
    std::unordered_map<ObjectId, ObjectId> mapping;
    CollectIds(original, mapping);
    Scene* scene = parent ? parent->Owner().m_Scene : &SceneManager::SceneForNewObjects();
    // Held until the whole copy is wired, so no component wakes in a half-built subtree.
    World::Get().HoldAwake();
    SceneObject* copy;
    {
        // The inner scope ends the remapping before Awake is released; references copied by waking
        // components keep their targets.
        CloneContext context(std::move(mapping));
        copy = CloneSubtree(original, parent, scene);
    }
    World::Get().ReleaseAwake();
    return copy;
}

SceneObject* SceneObject::CloneSubtree(const SceneObject& source, Transform* parent, Scene* scene) {
    ObjectId id = CloneContext::CopyIdOf(source.Id());
    auto& copy = World::Get().Adopt(std::unique_ptr<SceneObject>(new SceneObject(id, source.m_Name, scene)));
    copy.m_Layer = source.m_Layer;
    copy.m_ActiveSelf = source.m_ActiveSelf;
    copy.m_Transform.m_LocalPosition = source.m_Transform.m_LocalPosition;
    copy.m_Transform.m_LocalScale = source.m_Transform.m_LocalScale;
    // Both sides of the link are set by hand, and before the components are attached, so World
    // already sees the parent chain when it is told of them.
    if (parent) {
        copy.m_Transform.m_Parent = &parent->Owner();
        parent->m_Children.push_back(&copy);
    }
    for (const auto& component : source.m_Components)
        copy.Attach(component->Clone());
    for (const SceneObject* child : source.m_Transform.m_Children)
        CloneSubtree(*child, &copy.m_Transform, scene);
    return &copy;
}

void SceneObject::DontDestroyOnLoad(SceneObject& object) {
    // Climbs to the root first, since moving a child alone would split the tree between two
    // scenes.
    SceneObject* root = &object;
    while (root->m_Transform.m_Parent)
        root = root->m_Transform.m_Parent;
    root->SetSceneRecursively(&SceneManager::PersistentScene());
}

void SceneObject::SetSceneRecursively(Scene* scene) {
    m_Scene = scene;
    for (SceneObject* child : m_Transform.m_Children)
        child->SetSceneRecursively(scene);
}

bool SceneObject::ActiveInHierarchy() const {
    // One inactive or template ancestor is enough to make the object inactive, whatever its own
    // flag says.
    for (const SceneObject* o = this; o; o = o->m_Transform.m_Parent)
        if (!o->m_ActiveSelf || o->m_IsTemplate)
            return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (m_ActiveSelf == active)
        return;
    m_ActiveSelf = active;
    World::Get().RefreshSubtree(*this);
}

void SceneObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (int i = 0; i < m_Transform.ChildCount(); ++i)
        m_Transform.GetChild(i).Owner().SetLayerRecursively(layer);
}

void SceneObject::Destroy() {
    World::Get().QueueDestroy(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->m_Owner = this;
    // Taken before the move, which leaves component null.
    Component& attached = *component;
    m_Components.push_back(std::move(component));
    World::Get().OnComponentAttached(attached);
}

void SceneObject::OnParentChanged() {
    // An object that has become a root keeps the scene it was in.
    if (m_Transform.m_Parent)
        SetSceneRecursively(m_Transform.m_Parent->m_Scene);
    World::Get().RefreshSubtree(*this);
}

} // namespace engine
