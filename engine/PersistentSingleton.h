#pragma once

#include "engine/Component.h"
#include "engine/MissingInstance.h"
#include "engine/Ref.h"

namespace engine {

// A component of which one instance lives across scene loads:
//   class AudioManager : public engine::PersistentSingleton<AudioManager> { ... };
// Its Awake calls ClaimInstance(): the first one registers itself in s_Instance and survives
// scene loads; a later one (each scene that carries one brings a copy) removes itself.
template <typename T>
class PersistentSingleton : public Behaviour<T> {
public:
    // The live instance, or none.
    static T* Instance() { return s_Instance.Get(); }
    // The live instance, which the caller states must exist; stops with a clear report when none is.
    static T& RequiredInstance() {
        T* instance = s_Instance.Get();
        if (!instance)
            MissingInstance::Report(typeid(T), "RequiredInstance");
        return *instance;
    }

protected:
    // True when this component became the instance and now survives scene loads; false when
    // another one is live, in which case this one's object is destroyed at the end of the frame.
    bool ClaimInstance() {
        if (s_Instance) {
            this->GetSceneObject().Destroy();
            return false;
        }
        s_Instance = static_cast<T*>(this);
        SceneObject::DontDestroyOnLoad(this->GetSceneObject());
        return true;
    }

    static inline Ref<T> s_Instance;
};

} // namespace engine
