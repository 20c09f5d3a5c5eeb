/*
 * Hands out ids made of a slot index and a generation, and resolves them to objects. An id goes
 * through Reserve, Bind and Release in that order; between Reserve and Bind it resolves to null.
 * Released slots are reused last-freed first.
 */
#include "engine/ObjectRegistry.h"

namespace engine {

// Never freed: objects destroyed during static destruction still release their ids here.
std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static auto* slots = new std::vector<Slot>();
    return *slots;
}

std::vector<std::uint32_t>& ObjectRegistry::FreeSlots() {
    static auto* free = new std::vector<std::uint32_t>();
    return *free;
}

ObjectId ObjectRegistry::Reserve() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].InUse = true;
    slots[index].Target = nullptr;
    return {index, slots[index].Generation};
}

void ObjectRegistry::Bind(ObjectId id, Object* object) {
    auto& slots = Slots();
    // A stale id is ignored, so it cannot overwrite the object that now holds the slot.
    if (id.Index < slots.size() && slots[id.Index].Generation == id.Generation)
        slots[id.Index].Target = object;
}

void ObjectRegistry::Release(ObjectId id) {
    auto& slots = Slots();
    if (id.Index >= slots.size() || slots[id.Index].Generation != id.Generation)
        return;
    // Releasing {3, 1} moves slot 3 to generation 2: Resolve({3, 1}) now gives null, and the next
    // Reserve returns {3, 2}.
    Slot& slot = slots[id.Index];
    slot.Target = nullptr;
    slot.InUse = false;
    // Generation 0 is "none"; skip it when the counter wraps.
    if (++slot.Generation == 0)
        slot.Generation = 1;
    FreeSlots().push_back(id.Index);
}

Object* ObjectRegistry::Resolve(ObjectId id) {
    const auto& slots = Slots();
    if (id.Generation == 0 || id.Index >= slots.size())
        return nullptr;
    const Slot& slot = slots[id.Index];
    return slot.Generation == id.Generation ? slot.Target : nullptr;
}

} // namespace engine
