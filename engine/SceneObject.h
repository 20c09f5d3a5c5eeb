#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Scene;

// A node of a scene: name, layer, active flag, transform and components. Created in the scene being
// built or the active scene; destroyed at the end of the frame together with its subtree as it
// stands then. A template is an object outside the world: never awake, never updated, only cloned.
class SceneObject : public Object {
public:
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    static SceneObject* CreateTemplate(std::string name);
    // Copies the subtree of original (a template or a live object) under parent, keeping the local
    // values; references inside the subtree point at the copies, others stay as they are.
    static SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    // Marks the object's root to survive scene loads.
    static void DontDestroyOnLoad(SceneObject& object);

    SceneObject(const SceneObject&) = delete;
    ~SceneObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    // Sets the layer of this object and then, child by child, of everything below it.
    void SetLayerRecursively(int layer);
    bool IsTemplate() const { return m_IsTemplate; }
    Scene* GetScene() const { return m_Scene; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // Destroys the object and its subtree at the end of the frame.
    void Destroy();
    bool IsDestroyPending() const { return m_DestroyPending; }

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // The first component of type T (a class or an interface) on this object, or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : m_Components)
            if (auto* found = dynamic_cast<T*>(component.get()))
                return found;
        return nullptr;
    }
    // Every component of type T on this object, in the object's order.
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        CollectComponents(found);
        return found;
    }
    // This object and its descendants, depth first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // This object, then its ancestors.
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->m_Transform.m_Parent)
            if (T* found = o->GetComponent<T>())
                return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

private:
    friend class Transform;
    friend class World;
    friend class SceneManager;
    SceneObject(std::string name, Scene* scene);
    SceneObject(ObjectId reservedId, std::string name, Scene* scene);
    static SceneObject* CloneSubtree(const SceneObject& source, Transform* parent, Scene* scene);
    void SetSceneRecursively(Scene* scene);

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    template <typename T>
    void CollectComponents(std::vector<T*>& found) const {
        for (const auto& component : m_Components)
            if (auto* typed = dynamic_cast<T*>(component.get()))
                found.push_back(typed);
    }
    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        CollectComponents(found);
        for (const SceneObject* child : m_Transform.m_Children)
            child->CollectInChildren(found, includeInactive);
    }

    std::string m_Name;
    Scene* m_Scene;
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_IsTemplate = false;
    bool m_DestroyPending = false;
    Transform m_Transform{*this};
    std::vector<std::unique_ptr<Component>> m_Components;
};

template <typename T>
T* Component::GetComponent() const {
    return m_Owner->GetComponent<T>();
}

} // namespace engine
