#pragma once

#include "engine/ObjectId.h"

#include <unordered_map>

namespace engine {

// While a subtree is cloned, maps each source object's id to its copy's id. References copied in
// that time (Ref's copy operations) point at the copy when their target lies inside the subtree.
class CloneContext {
public:
    explicit CloneContext(std::unordered_map<ObjectId, ObjectId> mapping);
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    // The id of the copy when a clone is running and the id lies inside it, else the id itself.
    static ObjectId Remap(ObjectId id);
    // The copy's id for a source id, or none when no clone is running or the id is outside it.
    static ObjectId CopyIdOf(ObjectId source);

private:
    std::unordered_map<ObjectId, ObjectId> m_Mapping;
    CloneContext* m_Previous;
    static thread_local CloneContext* s_Current;
};

} // namespace engine
