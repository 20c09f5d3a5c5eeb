#pragma once

#include "engine/ObjectId.h"

namespace engine {

// Base of everything a Ref can point at: scene objects and components. Each object holds an id in
// the registry for as long as it lives. A copy (made only while cloning) takes the id reserved for
// it, never the source's.
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return m_Id; }

protected:
    // Takes an id reserved beforehand (a clone's copy of a source object).
    explicit Object(ObjectId reserved);

private:
    ObjectId m_Id;
};

} // namespace engine
