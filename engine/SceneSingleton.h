#pragma once

#include "engine/Component.h"
#include "engine/MissingInstance.h"
#include "engine/Ref.h"

namespace engine {

// A component of which a scene holds one, reached by others through ActiveInstance:
//   class UIManager : public engine::SceneSingleton<UIManager> { ... };
// Its Awake stores it: `s_ActiveInstance = this;` (the one created last is the active one). The
// reference reads as none once that component is gone. Base is a component class the singleton
// extends (a lower layer's view of it); plain components by default.
template <typename T, typename Base = Component>
class SceneSingleton : public Behaviour<T, Base> {
public:
    // The active instance, or none.
    static T* ActiveInstance() { return s_ActiveInstance.Get(); }
    // The active instance, which the caller states must exist; stops with a clear report when none is.
    static T& RequiredActiveInstance() {
        T* instance = s_ActiveInstance.Get();
        if (!instance)
            MissingInstance::Report(typeid(T), "RequiredActiveInstance");
        return *instance;
    }

protected:
    static inline Ref<T> s_ActiveInstance;
};

} // namespace engine
