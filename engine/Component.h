#pragma once

#include "engine/Object.h"
#include "engine/RoutineHandle.h"

#include <memory>

namespace engine {

class RenderTexture;
class Routine;
class SceneObject;
class Transform;

// Base of every component. Lifecycle: Awake when its object is first active in the hierarchy
// (for objects built by a scene or a clone, once the whole scene or clone exists), OnEnable /
// OnDisable as it becomes live or stops being live, Start before its first Update, Update and
// LateUpdate once a frame while live, OnDestroy at the end of the frame in which it was destroyed.
// Live means: enabled and its object active in the hierarchy. engine/README.md has the frame order.
// A component on a camera's object also hears that camera: OnPreCull before it collects what to draw,
// OnPostRender once the scene is drawn, and OnRenderImage with the finished image (a component that
// overrides OnRenderImage overrides HasRenderImage to return true).
class Component : public Object {
public:
    Component() = default;
    // A clone copies the fields; the lifecycle starts afresh for the copy.
    Component(const Component& other) : Object(other), m_Enabled(other.m_Enabled) {}
    ~Component() override = default;

    SceneObject& GetSceneObject() const { return *m_Owner; }
    Transform& GetTransform() const;
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Destroys this component alone at the end of the frame.
    void Destroy();

    // Starts a routine on this component: it runs at once up to its first wait, and ends at the
    // latest when this component is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    template <typename T>
    T* GetComponent() const;

    // A copy of this component with all its fields; see Behaviour.
    virtual std::unique_ptr<Component> Clone() const = 0;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnPreCull() {}
    virtual void OnPostRender() {}
    // Must put the image into destination (null: the camera's own target or the screen), for
    // instance with GraphicsDevice::Blit; a destination nobody draws into keeps the clear colour.
    virtual void OnRenderImage(RenderTexture& /*source*/, RenderTexture* /*destination*/) {}
    virtual bool HasRenderImage() const { return false; }

private:
    friend class SceneObject;
    friend class World;
    friend class SceneRenderer;
    SceneObject* m_Owner = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Live = false; // OnEnable was called and OnDisable not yet
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_DestroyPending = false;
};

// Gives a component class its Clone through its copy constructor:
// class PuzzleTile : public engine::Behaviour<PuzzleTile> { ... };
template <typename Derived, typename Base = Component>
class Behaviour : public Base {
public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace engine

// Component::GetComponent is defined there, once SceneObject is complete.
#include "engine/SceneObject.h"
