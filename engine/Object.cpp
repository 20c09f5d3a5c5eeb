/*
 * Binds each object to a registry id, whether passed in, supplied by CloneContext for a copy or
 * freshly reserved, and releases that id on destruction.
 */
#include "engine/Object.h"

#include "engine/CloneContext.h"
#include "engine/ObjectRegistry.h"

namespace engine {

Object::Object() : m_Id(ObjectRegistry::Reserve()) {
    ObjectRegistry::Bind(m_Id, this);
}

Object::Object(ObjectId reserved) : m_Id(reserved) {
    ObjectRegistry::Bind(m_Id, this);
}

Object::Object(const Object& other) : m_Id(CloneContext::CopyIdOf(other.m_Id)) {
    if (m_Id.IsNone())
        m_Id = ObjectRegistry::Reserve();
    ObjectRegistry::Bind(m_Id, this);
}

Object::~Object() {
    ObjectRegistry::Release(m_Id);
}

} // namespace engine
