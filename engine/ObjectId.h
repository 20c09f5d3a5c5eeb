#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

// Names a live engine object: a slot and the generation the slot had when the object took it, so a
// stale id (its object destroyed, the slot reused) is detected instead of followed.
struct ObjectId {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0; // 0 never names an object

    constexpr bool IsNone() const { return Generation == 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

} // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    std::size_t operator()(const engine::ObjectId& id) const noexcept {
        const std::uint64_t both = (static_cast<std::uint64_t>(id.Generation) << 32) ^ id.Index;
        // Folded where size_t has 32 bits (the web build).
        if constexpr (sizeof(std::size_t) < sizeof both)
            return static_cast<std::size_t>(both ^ (both >> 32));
        else
            return static_cast<std::size_t>(both);
    }
};
