#pragma once

#include "engine/CloneContext.h"
#include "engine/Object.h"
#include "engine/ObjectRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace engine {

// A reference to a scene object or component that reads as none once its target is destroyed.
// Game code keeps these, never raw pointers, across frames. Copying one while a subtree is cloned
// points it at the copy when its target lies inside that subtree.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) : m_Id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    Ref(const Ref& other) : m_Id(CloneContext::Remap(other.m_Id)) {}
    Ref& operator=(const Ref& other) {
        m_Id = CloneContext::Remap(other.m_Id);
        return *this;
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(m_Id)); }
    // Debug and sanitizer builds stop with a message on a reference that reads as none, instead
    // of following a null pointer.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return m_Id == other.m_Id; }
    bool operator==(const T* other) const { return Get() == other; }
    ObjectId Id() const { return m_Id; }

private:
    T* Checked() const {
        T* target = Get();
#if !defined(NDEBUG) || defined(FRAGMORA_CHECKED_REFS)
        if (!target) {
            std::fprintf(stderr, "engine::Ref: dereferencing a reference that reads as none "
                                 "(its target was destroyed or never set)\n");
            std::abort();
        }
#endif
        return target;
    }

    ObjectId m_Id;
};

} // namespace engine

template <typename T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& ref) const noexcept {
        return std::hash<engine::ObjectId>()(ref.Id());
    }
};
