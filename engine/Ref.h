#pragma once

#include "engine/CloneContext.h"
#include "engine/Object.h"
#include "engine/ObjectRegistry.h"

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
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return m_Id == other.m_Id; }
    bool operator==(const T* other) const { return Get() == other; }
    ObjectId Id() const { return m_Id; }

private:
    ObjectId m_Id;
};

} // namespace engine

template <typename T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& ref) const noexcept {
        return std::hash<engine::ObjectId>()(ref.Id());
    }
};
