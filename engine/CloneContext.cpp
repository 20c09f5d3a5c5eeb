/*
 * Keeps a per-thread chain of id maps, linked through m_Previous; lookups consult the innermost
 * alone.
 */
#include "engine/CloneContext.h"

namespace engine {

thread_local CloneContext* CloneContext::s_Current = nullptr;

CloneContext::CloneContext(std::unordered_map<ObjectId, ObjectId> mapping)
    : m_Mapping(std::move(mapping)), m_Previous(s_Current) {
    s_Current = this;
}

CloneContext::~CloneContext() {
    // Contexts must end in reverse order of creation, or s_Current would point at the wrong one.
    s_Current = m_Previous;
}

ObjectId CloneContext::Remap(ObjectId id) {
    ObjectId copy = CopyIdOf(id);
    return copy.IsNone() ? id : copy;
}

ObjectId CloneContext::CopyIdOf(ObjectId source) {
    if (!s_Current)
        return {};
    auto found = s_Current->m_Mapping.find(source);
    return found == s_Current->m_Mapping.end() ? ObjectId{} : found->second;
}

} // namespace engine
