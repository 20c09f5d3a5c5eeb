#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <concepts>

namespace engine {

// The one live listener of an interface that a lower folder owns and a higher one implements, so
// that a call runs up without an include that does: the lower folder calls Get(), the component
// that listens calls Set(*this) in its Awake. The listener is held by a Ref and reads as none once
// it is gone.
template <typename Interface>
class ListenerSlot {
public:
    static Interface* Get() { return dynamic_cast<Interface*>(s_Listener.Get()); }
    template <typename C>
    requires std::derived_from<C, Component> && std::derived_from<C, Interface>
    static void Set(C& listener) { s_Listener = static_cast<const Component*>(&listener); }

private:
    static inline Ref<Component> s_Listener;
};

} // namespace engine
