#pragma once

#include "engine/ObjectId.h"

#include <vector>

namespace engine {

class Object;

// The table from ids to live objects. Reserving an id before the object exists lets a clone map
// every source id to its copy's id before any copy is made.
class ObjectRegistry {
public:
    static ObjectId Reserve();
    static void Bind(ObjectId id, Object* object);
    static void Release(ObjectId id);
    // The object the id names, or null when it was destroyed (or never bound).
    static Object* Resolve(ObjectId id);

private:
    struct Slot {
        Object* Target = nullptr;
        std::uint32_t Generation = 1;
        bool InUse = false;
    };
    static std::vector<Slot>& Slots();
    static std::vector<std::uint32_t>& FreeSlots();
};

} // namespace engine
